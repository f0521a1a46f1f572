#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Key codes in the classic numbering the game's tuning values are written in: letters are
// their lower-case ASCII codes, digits their ASCII codes, arrows 273-276, the modifiers
// 303-308, gamepad buttons from 330.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    Up = 273,
    Down = 274,
    Right = 275,
    Left = 276,
    Insert = 277,
    Home = 278,
    End = 279,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    RightShift = 303,
    LeftShift = 304,
    RightControl = 305,
    LeftControl = 306,
    RightAlt = 307,
    LeftAlt = 308,
    Mouse0 = 323,  // the mouse's buttons: left, right, middle
    Mouse1,
    Mouse2,
    WheelUp,  // one notch of the mouse wheel: a press and a release
    WheelDown,
    JoystickButton0 = 330,  // gamepad south (A / cross)
    JoystickButton1,        // east
    JoystickButton2,        // west
    JoystickButton3,        // north
    JoystickButton4,        // left shoulder
    JoystickButton5,        // right shoulder
    JoystickButton6,        // back
    JoystickButton7,        // start
};

// The name scripts and the desktop use for a key ("N", "7", "LeftShift", "PageUp"), or an
// empty view for a code with no name.
std::string_view KeyName(KeyCode code);

// The key a name stands for. Case, blanks and underscores are ignored, and the older
// spellings are understood too ("left shift", "page up", "UpArrow", "Enter", "Alpha7").
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
