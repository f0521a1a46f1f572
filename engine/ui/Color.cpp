/*
 * Turns a colour written as text into a Color. ParseColor hands text that starts with # to
 * ParseHex and looks up the rest in a table of names packed as red, green, blue and alpha bytes.
 * Both ways report failure as an empty optional.
 */
#include "engine/ui/Color.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, uint32_t>, 23> kNamedColors = {{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},     {"blue", 0x0000ffff},
    {"brown", 0xa52a2aff},   {"cyan", 0x00ffffff},      {"darkblue", 0x0000a0ff},
    {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},     {"grey", 0x808080ff},
    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},    {"navy", 0x000080ff},
    {"olive", 0x808000ff},   {"orange", 0xffa500ff},    {"purple", 0x800080ff},
    {"red", 0xff0000ff},     {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Color FromRgba(uint32_t rgba) {
    // Red is the top byte and alpha the lowest, so 0xffa500ff becomes 1, 165/255, 0 and 1.
    return Color(float((rgba >> 24) & 0xff) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                 float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
}

std::optional<Color> ParseHex(std::string_view hex) {
    const size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    std::array<int, 8> digits{};
    for (size_t i = 0; i < n; ++i) {
        digits[i] = HexDigit(hex[i]);
        // One bad character refuses the whole text.
        if (digits[i] < 0)
            return std::nullopt;
    }
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so the forms with three or six digits come out opaque.
    std::array<float, 4> c{1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < channels; ++i) {
        // Multiplying by 17 repeats the digit: 8 becomes 136, the same as 88 in the long form, and
        // f reaches the full 255.
        const int v = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
        c[i] = float(v) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
}

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        return ParseHex(text.substr(1));
    std::string lower;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char.
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& [name, rgba] : kNamedColors)
        if (name == lower)
            return FromRgba(rgba);
    return std::nullopt;
}

}  // namespace engine
