#pragma once

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace citydrive {

// The parked-vehicle ground check: a ray along the vehicle's down direction that reaches
// `distance` below its position. Our vehicle roots sit on the ground plane, where a ray that
// starts at the surface sees nothing, so it starts a little above the root (still below the
// bodywork's colliders) and is that much longer.
inline bool GroundProbe(engine::Engine& engine, const engine::Transform& vehicle, float distance,
                        uint32_t layers, engine::RaycastHit& hit) {
    constexpr float kLift = 0.25f;
    const engine::Vec3 up = vehicle.up();
    return engine::Physics::Raycast(engine, vehicle.position() + up * kLift, -up, hit,
                                    distance + kLift, layers);
}

}  // namespace citydrive
