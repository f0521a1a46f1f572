/*
 * Translates between key codes and their names in both directions, from one table of canonical
 * names. Going from code to name scans that table directly. Going from name to code folds the text
 * to a bare lower-case form and looks it up in a hash map, which is built on first use from the
 * canonical names, the alternative spellings and the "alpha" digit forms. A spelling run through
 * KeyCodeFromName and then KeyName therefore comes out canonical: "left shift" gives
 * KeyCode::LeftShift, which gives "LeftShift".
 */
#include "engine/input/KeyCode.h"

#include "engine/core/StringHash.h"

#include <array>
#include <cctype>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {
namespace {

// One row of the canonical table. The name is a view of a string literal, so it stays valid for
// the whole run and can be handed out without a copy.
struct NamedKey {
    KeyCode code;
    std::string_view name;
};

// The canonical names: what KeyName returns and what the input state is keyed by.
constexpr std::array kNamedKeys = {
    NamedKey{KeyCode::Backspace, "Backspace"},
    NamedKey{KeyCode::Tab, "Tab"},
    NamedKey{KeyCode::Return, "Return"},
    NamedKey{KeyCode::Escape, "Escape"},
    NamedKey{KeyCode::Space, "Space"},
    NamedKey{KeyCode::Alpha0, "0"},
    NamedKey{KeyCode::Alpha1, "1"},
    NamedKey{KeyCode::Alpha2, "2"},
    NamedKey{KeyCode::Alpha3, "3"},
    NamedKey{KeyCode::Alpha4, "4"},
    NamedKey{KeyCode::Alpha5, "5"},
    NamedKey{KeyCode::Alpha6, "6"},
    NamedKey{KeyCode::Alpha7, "7"},
    NamedKey{KeyCode::Alpha8, "8"},
    NamedKey{KeyCode::Alpha9, "9"},
    NamedKey{KeyCode::A, "A"},
    NamedKey{KeyCode::B, "B"},
    NamedKey{KeyCode::C, "C"},
    NamedKey{KeyCode::D, "D"},
    NamedKey{KeyCode::E, "E"},
    NamedKey{KeyCode::F, "F"},
    NamedKey{KeyCode::G, "G"},
    NamedKey{KeyCode::H, "H"},
    NamedKey{KeyCode::I, "I"},
    NamedKey{KeyCode::J, "J"},
    NamedKey{KeyCode::K, "K"},
    NamedKey{KeyCode::L, "L"},
    NamedKey{KeyCode::M, "M"},
    NamedKey{KeyCode::N, "N"},
    NamedKey{KeyCode::O, "O"},
    NamedKey{KeyCode::P, "P"},
    NamedKey{KeyCode::Q, "Q"},
    NamedKey{KeyCode::R, "R"},
    NamedKey{KeyCode::S, "S"},
    NamedKey{KeyCode::T, "T"},
    NamedKey{KeyCode::U, "U"},
    NamedKey{KeyCode::V, "V"},
    NamedKey{KeyCode::W, "W"},
    NamedKey{KeyCode::X, "X"},
    NamedKey{KeyCode::Y, "Y"},
    NamedKey{KeyCode::Z, "Z"},
    NamedKey{KeyCode::Delete, "Delete"},
    NamedKey{KeyCode::Up, "Up"},
    NamedKey{KeyCode::Down, "Down"},
    NamedKey{KeyCode::Right, "Right"},
    NamedKey{KeyCode::Left, "Left"},
    NamedKey{KeyCode::Insert, "Insert"},
    NamedKey{KeyCode::Home, "Home"},
    NamedKey{KeyCode::End, "End"},
    NamedKey{KeyCode::PageUp, "PageUp"},
    NamedKey{KeyCode::PageDown, "PageDown"},
    NamedKey{KeyCode::F1, "F1"},
    NamedKey{KeyCode::F2, "F2"},
    NamedKey{KeyCode::F3, "F3"},
    NamedKey{KeyCode::F4, "F4"},
    NamedKey{KeyCode::F5, "F5"},
    NamedKey{KeyCode::F6, "F6"},
    NamedKey{KeyCode::F7, "F7"},
    NamedKey{KeyCode::F8, "F8"},
    NamedKey{KeyCode::F9, "F9"},
    NamedKey{KeyCode::F10, "F10"},
    NamedKey{KeyCode::F11, "F11"},
    NamedKey{KeyCode::F12, "F12"},
    NamedKey{KeyCode::RightShift, "RightShift"},
    NamedKey{KeyCode::LeftShift, "LeftShift"},
    NamedKey{KeyCode::RightControl, "RightControl"},
    NamedKey{KeyCode::LeftControl, "LeftControl"},
    NamedKey{KeyCode::RightAlt, "RightAlt"},
    NamedKey{KeyCode::LeftAlt, "LeftAlt"},
    NamedKey{KeyCode::Mouse0, "Mouse0"},
    NamedKey{KeyCode::Mouse1, "Mouse1"},
    NamedKey{KeyCode::Mouse2, "Mouse2"},
    NamedKey{KeyCode::WheelUp, "WheelUp"},
    NamedKey{KeyCode::WheelDown, "WheelDown"},
    NamedKey{KeyCode::JoystickButton0, "JoystickButton0"},
    NamedKey{KeyCode::JoystickButton1, "JoystickButton1"},
    NamedKey{KeyCode::JoystickButton2, "JoystickButton2"},
    NamedKey{KeyCode::JoystickButton3, "JoystickButton3"},
    NamedKey{KeyCode::JoystickButton4, "JoystickButton4"},
    NamedKey{KeyCode::JoystickButton5, "JoystickButton5"},
    NamedKey{KeyCode::JoystickButton6, "JoystickButton6"},
    NamedKey{KeyCode::JoystickButton7, "JoystickButton7"},
};

// Other spellings met in tuning data and older scripts, already folded.
constexpr std::array<std::pair<std::string_view, KeyCode>, 16> kAliases = {{
    {"uparrow", KeyCode::Up},
    {"downarrow", KeyCode::Down},
    {"leftarrow", KeyCode::Left},
    {"rightarrow", KeyCode::Right},
    {"enter", KeyCode::Return},
    {"esc", KeyCode::Escape},
    {"pgup", KeyCode::PageUp},
    {"pgdown", KeyCode::PageDown},
    {"leftctrl", KeyCode::LeftControl},
    {"rightctrl", KeyCode::RightControl},
    {"lshift", KeyCode::LeftShift},
    {"rshift", KeyCode::RightShift},
    {"del", KeyCode::Delete},
    {"backspace", KeyCode::Backspace},
    {"spacebar", KeyCode::Space},
    {"return", KeyCode::Return},
}};

// Reduces a spelling to the form the map is keyed by, dropping spaces, underscores and hyphens and
// lowering the rest, so "Page Up", "page_up" and "PAGE-UP" all become "pageup". A name made only
// of separators folds to an empty string, which matches no entry.
std::string Fold(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    for (char c : name) {
        if (c == ' ' || c == '_' || c == '-')
            continue;
        // The cast to unsigned char is required: std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold for non-ASCII bytes.
        folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return folded;
}

using FoldedMap = std::unordered_map<std::string, KeyCode, StringHash, std::equal_to<>>;

// Built once, inside the initialisation of a function-local static, which the language makes safe
// against concurrent first calls. The map is const afterwards, so later lookups need no lock.
const FoldedMap& ByFoldedName() {
    static const FoldedMap map = [] {
        FoldedMap m;
        // Canonical names go in first, and emplace leaves an existing entry alone, so an alias can
        // never redirect one. "backspace" and "return" occur in both tables with the same code,
        // and the second insertion does nothing.
        for (const NamedKey& k : kNamedKeys)
            m.emplace(Fold(k.name), k.code);
        for (const auto& [alias, code] : kAliases)
            m.emplace(std::string(alias), code);
        // Adds "alpha0" to "alpha9" beside the plain digits from the table. The arithmetic needs
        // Alpha0 to Alpha9 to stay consecutive in the enum: for digit 7, 48 + 7 = 55, which is
        // Alpha7.
        for (int digit = 0; digit <= 9; ++digit)
            m.emplace("alpha" + std::to_string(digit),
                      static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit));
        return m;
    }();
    return map;
}

}  // namespace

// A linear search that returns the table's own view. KeyCode::None and numbers cast to KeyCode
// without a row here fall through to the empty view.
std::string_view KeyName(KeyCode code) {
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code)
            return k.name;
    return {};
}

// The query is folded by the same function as the canonical names, so the two sides cannot drift
// apart. An unknown or empty name gives nullopt rather than KeyCode::None.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    const FoldedMap& map = ByFoldedName();
    if (auto it = map.find(Fold(name)); it != map.end())
        return it->second;
    return std::nullopt;
}

}  // namespace engine
