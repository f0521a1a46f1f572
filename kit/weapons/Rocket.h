#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Types.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace kit {

// A rocket on a rigid body: its motor holds it at `speed` along its nose (no gravity), and it
// explodes on the first collision with anything but its owner, or when `lifeTime` runs out.
// Each step it also looks ahead along the stretch it is about to fly, so a fast rocket cannot
// pass through a thin wall between two steps.
// The blast damages every Damage component within `explosionRadius` (once each, however many
// colliders it has in range) and pushes the bodies there away from its centre.
class Rocket : public engine::Behaviour {
  public:
    float speed = 60.0f;                                       // m/s
    float lifeTime = 4.0f;                                     // game seconds until it blows up
    float damage = 100.0f;                                     // taken off each Damage in range
    float explosionRadius = 5.0f;                              // m
    float explosionForce = 8000.0f;                            // N s at the centre, 0 at the edge
    uint32_t damageLayers = engine::PhysicsWorld::kAllLayers;  // what the blast reaches
    uint32_t hitLayers = engine::PhysicsWorld::kDefaultRaycastLayers;  // what sets it off
    engine::Prefab explosionPrefab;                                    // optional blast effect
    float explosionLifetime = 3.0f;  // the effect is removed after this
    // The vehicle that fired it: never hit, damaged or pushed by its own rocket.
    engine::Ref<engine::GameObject> owner;

    // Starts the motor: the rocket flies along its current forward from now on.
    void Launch();
    // Blows up at `point` (once) and removes the rocket at the end of the frame.
    void Explode(engine::Vec3 point);

    bool exploded() const { return exploded_; }
    float age() const { return age_; }

    void OnCollisionEnter(const engine::Collision& collision) override;

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    engine::Rigidbody* Body();
    bool IsOwnerPart(const engine::GameObject& object) const;
    // The first thing (not the owner, not this rocket) on the next `distance` of the path.
    bool LookAhead(float distance, engine::Vec3& point);

    engine::Ref<engine::Rigidbody> body_;
    bool launched_ = false;
    bool exploded_ = false;
    float age_ = 0.0f;
};

}  // namespace kit
