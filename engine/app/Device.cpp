/*
 * Builds the record of machine facts in layers: the defaults in DeviceFacts, then what the memory
 * and product name files yield, then the environment overrides, so the last valid value wins. The
 * parsers return nothing for input they do not accept, and the field then keeps the value from the
 * layer below. Paths and the environment lookup come in through DeviceSources, so the same code
 * runs against other files or another environment.
 */
#include "engine/app/Device.h"

#include "engine/log/Log.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

// Longest model name we keep; it ends up in menus and analytics.
constexpr size_t kMaxModelLength = 128;
constexpr int kMaxRefreshRate = 1000;

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool HasControlCharacters(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// A whole number in [lo, hi] with nothing around it, or nothing.
std::optional<int64_t> ParseInt(std::string_view s, int64_t lo, int64_t hi) {
    int64_t value = 0;
    // from_chars takes no leading space or plus sign, and the end check refuses trailing text, so
    // "60Hz" fails instead of reading as 60. A number too big for int64_t is reported through ec.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size() || value < lo || value > hi)
        return {};
    return value;
}

std::optional<int> ReadMemoryMB(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest(line);
        constexpr std::string_view key = "MemTotal:";
        if (!rest.starts_with(key))
            continue;
        // "MemTotal:   16384000 kB" leaves "16384000 kB" here; the space before the unit goes in
        // the second Trim below.
        rest = Trim(rest.substr(key.size()));
        // The kernel always reports kB; anything else is not a file we understand.
        constexpr std::string_view unit = "kB";
        if (!rest.ends_with(unit))
            return {};
        const auto kB = ParseInt(Trim(rest.substr(0, rest.size() - unit.size())), 0, INT64_MAX);
        if (!kB)
            return {};
        // Rounds down to whole megabytes: 16384000 kB gives 16000. The cap keeps the narrowing to
        // int in range.
        return static_cast<int>(std::min<int64_t>(*kB / 1024, INT_MAX));
    }
    return {};
}

std::optional<std::string> ReadModel(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // A file that cannot be opened fails here as well, so the caller keeps the default name.
    if (!std::getline(in, line))
        return {};
    // Firmware strings are not to be trusted: keep printable bytes only and a sane length.
    std::string model;
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, pass the test instead of
    // comparing as negative.
    for (unsigned char c : Trim(line))
        if (c >= 0x20 && c != 0x7f)
            model.push_back(static_cast<char>(c));
    // Trimmed a second time because dropping control bytes can leave blanks at the ends.
    model = std::string(Trim(model).substr(0, kMaxModelLength));
    if (model.empty())
        return {};
    return model;
}

void IgnoreOverride(const std::string& name, std::string_view value, std::string_view expected) {
    log::Warn("Device: ignoring {}={:?} (expected {})", name, value, expected);
}

void ApplyOverrides(DeviceFacts& facts, const DeviceSources& sources) {
    // Calling an empty std::function would throw, so this check has to come before the first
    // lookup.
    if (!sources.getEnv)
        return;

    const std::string memoryName = "CITYDRIVE_DEVICE_MEMORY_MB";
    if (const auto value = sources.getEnv(memoryName)) {
        // Zero is refused here, though the memory file may give it, because 0 in memoryMB means
        // unknown.
        if (const auto mb = ParseInt(Trim(*value), 1, INT_MAX))
            facts.memoryMB = static_cast<int>(*mb);
        else
            IgnoreOverride(memoryName, *value, "a whole number of megabytes above 0");
    }

    const std::string modelName = "CITYDRIVE_DEVICE_MODEL";
    if (const auto value = sources.getEnv(modelName)) {
        const std::string_view model = Trim(*value);
        // Stricter than ReadModel: a name that is too long or holds control characters is refused
        // whole, not cut or filtered.
        if (!model.empty() && model.size() <= kMaxModelLength && !HasControlCharacters(model))
            facts.model = std::string(model);
        else
            IgnoreOverride(modelName, *value, "a printable name of 1..128 characters");
    }

    const std::string rateName = "CITYDRIVE_REFRESH_RATE";
    if (const auto value = sources.getEnv(rateName)) {
        if (const auto hz = ParseInt(Trim(*value), 1, kMaxRefreshRate))
            facts.refreshRate = static_cast<int>(*hz);
        else
            IgnoreOverride(rateName, *value, "a whole number of hertz, 1..1000");
    }
}

}  // namespace

DeviceSources DeviceSources::System() {
    DeviceSources sources;
    sources.getEnv = [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str()))
            return std::string(value);
        return std::nullopt;
    };
    return sources;
}

DeviceFacts ReadDeviceFacts(const DeviceSources& sources) {
    DeviceFacts facts;
    if (const auto mb = ReadMemoryMB(sources.meminfoPath))
        facts.memoryMB = *mb;
    else
        log::Warn("Device: no MemTotal in {}; memory reads as unknown", sources.meminfoPath);
    if (const auto model = ReadModel(sources.productNamePath))
        facts.model = *model;
    ApplyOverrides(facts, sources);
    return facts;
}

DeviceFacts ReadDeviceFacts() {
    return ReadDeviceFacts(DeviceSources::System());
}

}  // namespace engine
