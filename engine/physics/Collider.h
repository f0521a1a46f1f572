#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics {
struct BuiltShape;
struct KeptShape;
}  // namespace physics

// Base of the 3D colliders. An enabled collider on an active object is part of the physics
// world: it moves with the nearest live rigid body up its parent chain, or is static when
// there is none. Its layer is its object's layer. Shape values, the trigger flag and the
// surface values may change at any time; the world rebuilds the shape before its next step or
// query. The collider's offset from its rigid body is read when it is built.
class Collider : public Behaviour {
  public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    // Surface values. Bullet combines two touching surfaces by multiplying them.
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The nearest live rigid body on this object or up its parent chain, or null.
    Rigidbody* attachedRigidbody() const;

    // Internal: the world's record of this collider (-1 when it is not in a world).
    int physicsRecord() const { return record_; }

  protected:
    friend class PhysicsWorld;

    // A new Bullet shape at the given world scale, centred on shapeCenter().
    virtual physics::BuiltShape BuildShape(Vec3 scale) const = 0;
    // Where the shape's centre sits in the object's own space (unscaled).
    virtual Vec3 shapeCenter() const { return Vec3(0.0f); }
    // Static-only shapes (triangle meshes) refuse to be part of a moving body.
    virtual bool staticOnly() const { return false; }

    // A shape value changed: rebuild before the next step or query (a shape built before it
    // is never used again).
    void ShapeChanged();
    uint32_t shapeVersion() const { return shapeVersion_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
    PhysicsWorld* world_ = nullptr;
    int record_ = -1;
    uint32_t shapeVersion_ = 0;
    std::unique_ptr<physics::KeptShape> kept_;  // while switched off, for the next switch-on
};

}  // namespace engine
