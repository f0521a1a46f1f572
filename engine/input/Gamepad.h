#pragma once

#include <cstddef>

namespace engine {

// The one gamepad the game reads. Sticks are -1..1 with up and right positive (the desktop
// flips the device's downward y); triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr size_t kGamepadAxisCount = 6;

// Face and shoulder buttons by position; each reads as the key JoystickButton0..7.
enum class GamepadButton { South, East, West, North, LeftShoulder, RightShoulder, Back, Start };

}  // namespace engine
