/*
 * Moves the axis value by at most rate times frame time, so it does not overshoot.
 */
#include "engine/input/DigitalAxis.h"

#include "engine/math/Math.h"

namespace engine {

void DigitalAxis::Step(float target, float deltaTime) {
    if (target == 0.0f) {
        value = math::MoveTowards(value, 0.0f, gravity * deltaTime);
        return;
    }
    // Opposite signs give a negative product: 0.5 against a target of -1 restarts from 0.
    if (snap && value * target < 0.0f)
        value = 0.0f;
    value = math::MoveTowards(value, target, sensitivity * deltaTime);
}

}  // namespace engine
