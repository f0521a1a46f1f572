#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// One point of a contact, as seen from the collider that receives the callback: the normal
// points away from the other collider, toward this one.
struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float separation = 0.0f;  // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a collision callback receives: the other collider, its object and body, and the
// contact of this step.
struct Collision {
    Ref<Collider> collider;      // the other collider
    Ref<GameObject> gameObject;  // its object
    Ref<Rigidbody> rigidbody;    // its attached body, if any
    // Velocity of the other body relative to this one before the step (a ball that lands on
    // the ground sees it pointing up).
    Vec3 relativeVelocity{0.0f};
    Vec3 impulse{0.0f};  // total impulse the solver applied to this collider in the step
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(size_t(index)); }
    Transform* transform() const {
        GameObject* go = gameObject.Get();
        return go ? &go->transform() : nullptr;
    }
};

}  // namespace engine
