#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/UiEvent.h"

#include <string_view>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

class AIController;
class ThirdPersonCamera;
class ThirdPersonController;

// Anything a blow can hurt: the AI characters, the on-foot player, a pedestrian's own health.
class DamageReceiver {
  public:
    virtual ~DamageReceiver() = default;
    virtual void TakeDamage(float amount) = 0;
    virtual bool isDead() const = 0;
};

// Deals `amount` to every receiver on the object of `target`, or on its nearest parent that
// has one (a blow lands on a body part, a collider below the character's root). Returns how
// many took it; 0 when there is none or all are dead.
int DealDamage(engine::GameObject& target, float amount);
// Whether the object (or its nearest parent with a receiver) can still be hurt.
bool CanBeHurt(const engine::GameObject& target);

// How an AI character fights: it runs at its current target, and within reach it stops,
// turns to it (aims) and punches: the "Punch" trigger, and `punchDamage` dealt when the fist
// lands (`hitMoment` into the punch) if the target is still within reach. A target that
// dies, is switched off or destroyed is dropped. Needs the AIController on the same object.
class AICombatControl : public engine::Behaviour {
  public:
    float attackDistance = 1.3f;  // reach of a punch, feet to feet
    float punchDamage = 10.0f;
    float punchInterval = 1.2f;  // seconds from one punch to the next
    float punchLength = 0.6f;    // seconds the punch plays
    float hitMoment = 0.5f;      // share of the punch at which the fist lands
    float aimSpeed = 540.0f;     // degrees per second it turns to face its target in reach
    // Beyond this the target is out of sight and is dropped (0 = never).
    float loseDistance = 0.0f;

    engine::Ref<AIController> controller;
    engine::Ref<engine::Animator> animator;

    // Raised when a punch lands, with what it hit.
    engine::UiEvent<engine::GameObject*> onHit;

    void SetCurrentTarget(engine::Transform* target);
    void RemoveCurrentTarget();
    engine::Transform* currentTarget() const;
    bool hasTarget() const { return currentTarget() != nullptr; }
    // True from the punch's start until its end.
    bool attacking() const { return punchTime_ >= 0.0f; }

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    engine::Ref<engine::Transform> target_;
    float cooldown_ = 0.0f;
    float punchTime_ = -1.0f;  // seconds into the current punch, or -1
    bool landed_ = false;
    bool chasing_ = false;
};

// ---- The player's side --------------------------------------------------------------------

// The player's melee: "Fire1" (LeftControl) or F punches; the blow lands `hitDelay` later on
// the nearest character that can be hurt within `reach` in front (the camera's lock target
// first), for `damage`.
class MeleeInput : public engine::Behaviour {
  public:
    float reach = 1.6f;
    float damage = 25.0f;
    float attackLength = 0.6f;
    float hitDelay = 0.3f;
    float coneDegrees = 70.0f;  // half the angle in front a blow reaches

    engine::Ref<ThirdPersonCamera> cameraMain;
    engine::Ref<ThirdPersonController> cc;
    engine::Ref<engine::Animator> animator;

    engine::UiEvent<engine::GameObject*> onHit;

    bool isAttacking() const { return attackTime_ >= 0.0f; }
    // Starts a punch now (what the attack button does); false while one plays or when dead.
    bool Attack();

  protected:
    void Awake() override;
    void Update() override;
    virtual void ReadInput();

  private:
    void Land();

    float attackTime_ = -1.0f;
    bool landed_ = false;
};

// The melee input with a gun's aim: Q held aims.
class ShooterMeleeInput : public MeleeInput {
  public:
    bool isAiming = false;

  protected:
    void ReadInput() override;
};

// Locks the player's view and body on a character near them. Every frame it keeps the
// list of live characters within `range` (those in front first, each nearest first), runs the
// lock-on input and checks that the target still lives. Lock-on input by default: the middle mouse
// button or T toggles; Tab and the mouse wheel switch targets while locked. Derived locks decide
// otherwise by overriding the operations.
class LockOnBase : public engine::Behaviour {
  public:
    float range = 12.0f;
    bool strafeWhileLockOn = true;
    engine::Ref<MeleeInput> tpInput;

    bool isLockingOn = false;

    // Live characters within range, those in front first, each nearest first.
    const std::vector<engine::Ref<engine::Transform>>& targets() const { return targets_; }
    engine::Transform* currentTarget() const;
    bool locked() const { return locked_; }
    // Where the aim image stands on screen (pixels), and whether it shows.
    engine::Vec2 aimScreenPoint() const { return aimPoint_; }
    bool aimVisible() const { return aimVisible_; }

    // In slot order.
    virtual void SetTarget();
    virtual void StartLockOn();
    virtual void UpdateLockOn();
    virtual void LockOnInput();
    virtual void SwitchTargetsInput();
    virtual void CheckForCharacterAlive();
    virtual void LockOn(bool value);
    virtual void UpdateAimImage();
    virtual void StopLockOn();
    virtual void NextTarget();
    virtual void PreviousTarget();

  protected:
    void Start() override { StartLockOn(); }
    void Update() override;
    void OnDisable() override { StopLockOn(); }

    ThirdPersonCamera* camera() const;
    ThirdPersonController* characterController() const;

  private:
    void Collect();

    std::vector<engine::Ref<engine::Transform>> targets_;
    int index_ = -1;
    bool locked_ = false;
    engine::Vec2 aimPoint_{0.0f};
    bool aimVisible_ = false;
};

}  // namespace kit
