#pragma once

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// One hit of a ray or sphere cast. The collider is a weak reference, so a hit kept across
// frames reads empty once the collider is destroyed.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    // The collider's attached rigid body and its transform, or null.
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
