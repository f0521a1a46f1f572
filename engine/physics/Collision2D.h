#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <vector>

namespace engine {

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point{0.0f};
    Vec2 normal{0.0f};  // away from the other collider, toward this one
};

// What OnCollisionEnter2D receives. As in the usual naming, `collider` is the other collider
// and `otherCollider` is the receiving one.
struct Collision2D {
    Ref<Collider2D> collider;
    Ref<Collider2D> otherCollider;
    Ref<GameObject> gameObject;   // the other collider's object
    Ref<Rigidbody2D> rigidbody;   // the other collider's body, if any
    Vec2 relativeVelocity{0.0f};  // the other's velocity relative to this one, units per second
    std::vector<ContactPoint2D> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    Transform* transform() const {
        GameObject* go = gameObject.Get();
        return go ? &go->transform() : nullptr;
    }
};

}  // namespace engine
