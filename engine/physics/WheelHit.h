#pragma once

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class Collider;

// The ground contact of a wheel in the last physics step.
struct WheelHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 forwardDir{0.0f};   // rolling direction on the ground
    Vec3 sidewaysDir{0.0f};  // to the wheel's right on the ground
    Ref<Collider> collider;
    // Longitudinal slip: positive while braking (the ground passes faster than the tyre
    // turns), negative while spinning up; +-1 is a locked or a freely spinning wheel.
    float forwardSlip = 0.0f;
    // Slip angle in radians, positive while the tyre slides to its right.
    float sidewaysSlip = 0.0f;
    float force = 0.0f;  // suspension force on the body, newtons
};

}  // namespace engine
