#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"
#include "kit/character/Combat.h"

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine

namespace citydrive {

// A pedestrian's own health against the player: a blow (TakeDamage) or a hit by the player's
// vehicle (a collision, or its trigger, at a relative speed of at least
// `collisionForceThreshold`, costing speed / 30) wears it down; at 0 it dies.
//
// Dying kills the person's AI character when it has one, so a pooled member is recycled by
// its pool (and the ragdoll of the impact takes its place) instead of being destroyed out
// from under the pool; a bare object is destroyed. `onDie` is raised first, once per life.
class HealthPedistren : public engine::Behaviour, public kit::DamageReceiver {
  public:
    float maxHealth = 100.0f;
    float currentHealth = 100.0f;
    float collisionForceThreshold = 30.0f;

    engine::UiEvent<> onDie;

    void TakeDamage(float damage) override;
    bool isDead() const override { return dead_; }
    void Die();
    // A hit by `other` at `relativeSpeed` (what the contact handlers call).
    void StruckBy(const engine::GameObject& other, float relativeSpeed);

  protected:
    void Start() override;
    void OnEnable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool dead_ = false;
    bool started_ = false;
};

// A person's body for vehicles to run into (its trigger and kinematic body), in the physics
// world only within `reach` of the main camera: hundreds of walkers' bodies across the city
// would slow every ray and pair search of the traffic, and only near the player is anything
// driven into them. Looked at every `lookEvery` seconds.
class PedestrianBody : public engine::Behaviour {
  public:
    float reach = 60.0f;
    float lookEvery = 0.5f;

    bool inWorld() const { return inWorld_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Set(bool on);

    float sinceLook_ = 0.0f;
    bool first_ = true;
    bool inWorld_ = true;
    std::vector<engine::Collider*> colliders_;  // kept between switches: Set allocates nothing
};

}  // namespace citydrive
