#pragma once

namespace engine {

// A keyboard axis that glides instead of jumping: it moves toward the pressed direction at
// `sensitivity` units a second, falls back to rest at `gravity`, and with `snap` jumps to 0
// first when the opposite direction is pressed, so a reversal does not coast through.
struct DigitalAxis {
    float sensitivity = 3.0f;
    float gravity = 3.0f;
    bool snap = true;
    float value = 0.0f;

    // target: -1, 0 or +1 from the keys held this frame.
    void Step(float target, float deltaTime);
    void Reset() { value = 0.0f; }
};

}  // namespace engine
