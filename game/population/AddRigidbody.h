#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/time/Async.h"
#include "game/gameplay/PlayerContact.h"
#include "game/population/ImpactTunings.h"

namespace engine {
class Collider;
class Renderer;
class Rigidbody;
}  // namespace engine

namespace citydrive {

// A street prop (a lamp, a bin, a bench, a hydrant, a parked car) that stands fixed until
// something moving comes into its trigger: then it gets a rigid body and falls or flies as it
// was hit. Outside a mission it freezes where it lies after `freezeAfter` seconds and is put
// back at its place `resetAfter` seconds after the hit; in a mission it stays loose, and the
// player's car pushes it on. Switched off, it is put back at once.
class AddRigidbody : public engine::Behaviour {
  public:
    engine::Vec3 pos{0.0f};  // the start pose
    engine::Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Renderer> rend;
    bool trig = false;  // a loose period has run out: the next reset puts it back
    bool IsCar = false;
    PropTunings tunings;

    // Scheduled after a hit: puts the prop back unless a mission is running (only once its
    // loose period has run out, or while it is seen).
    void ResetAgain();
    // Whether it is loose now.
    bool loose() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Something that came in slowly and speeds up inside still knocks the prop loose.
    void OnTriggerStay(engine::Collider& other) override;

  private:
    bool Knocks(const engine::Collider& other) const;
    engine::Async Hit(engine::Ref<engine::Collider> other);
    void Freeze();
    void PutBack();
    bool started_ = false;
};

// A jump pad: the player's car that drives onto it is thrown forward and, half a second
// later, up (the game manager's jumpForceUp and jumpeUp, as impulses).
class Adforce : public engine::Behaviour {
  public:
    // Throws so far (for the developer overlay and tests).
    int throws() const { return throws_; }

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    engine::Async Throw(engine::Ref<engine::Rigidbody> car);
    PlayerPresence presence_;  // a car's several colliders are one arrival
    int throws_ = 0;
};

}  // namespace citydrive
