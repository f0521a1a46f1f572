#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiEvent.h"
#include "kit/character/Combat.h"

namespace engine {
class Animator;
class OnScreenStick;
class Transform;
}  // namespace engine

namespace kit {

// The on-foot player: a capsule on a rigid body that never tips over, walked and run by
// setting its velocity each physics step. Input is read relative to the camera's heading
// ("Horizontal"/"Vertical", the gamepad's left stick, and the on-screen stick when one is
// assigned); the body turns to face where it goes. It also carries the character's health.
//
// The object's origin is at the feet. A capsule collider and a rigid body are added on
// Awake when the object has none, sized for a person.
//
// Animation parameters written to `animator` (or the first Animator on the object or below):
// float "Speed" (ground speed, m/s), bool "Grounded", trigger "Jump", bool "Dead".
// How the body turns as it moves: toward where it goes, or facing ahead (strafing).
enum class LocomotionType { FreeWithStrafe, OnlyStrafe, OnlyFree };

class ThirdPersonController : public engine::Behaviour, public DamageReceiver {
  public:
    // Movement, metres and seconds.
    float walkSpeed = 2.5f;
    float runSpeed = 5.5f;
    float acceleration = 30.0f;  // how quickly the ground speed follows the input
    float turnSpeed = 720.0f;    // degrees per second towards the move direction
    float jumpHeight = 1.2f;
    // The stick counts as running once pushed this far (a phone has no run key).
    float stickRunThreshold = 0.9f;

    // Ground check: a sphere cast from inside the capsule, down to this far below the feet.
    float groundCheckDistance = 0.2f;
    float slopeLimit = 50.0f;  // degrees; steeper ground is a wall, not a floor
    uint32_t groundLayers = engine::Physics::DefaultRaycastLayers;

    // The camera whose heading turns "forward" into a world direction; when empty, the main
    // camera, and without one the world axes.
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::OnScreenStick> joystick;
    engine::Ref<engine::Animator> animator;

    // Set while an action of its own plays (a punch): the lock-on leaves the view alone.
    bool customAction = false;
    LocomotionType locomotionType = LocomotionType::FreeWithStrafe;
    // While set (and `strafeLookAt` is), the body faces `strafeLookAt` whichever way it moves.
    bool lockInStrafe = false;
    engine::Ref<engine::Transform> strafeLookAt;

    float maxHealth = 100.0f;
    // Raised once, when the character dies.
    engine::UiEvent<> onDeath;

    // ---- Health -------------------------------------------------------------------------
    float currentHealth() const { return currentHealth_; }
    bool isDead() const override { return dead_; }
    // Damage and healing of zero or less, or on a dead character, are ignored.
    void TakeDamage(float amount) override;
    void Heal(float amount);
    // Dies at once, whatever the health (a scene event that kills the character).
    void Kill();

    // ---- State --------------------------------------------------------------------------
    bool grounded() const { return grounded_; }
    bool running() const { return running_; }
    // Speed along the ground (the vertical part left out).
    float speed() const;
    // This frame's input, each axis -1..1 (the stronger of the keys/gamepad and the stick).
    engine::Vec2 moveInput() const { return moveInput_; }
    engine::Rigidbody* body() const { return body_.Get(); }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void ReadInput();
    engine::Vec3 CameraRelative(engine::Vec2 input) const;
    void CheckGround();
    void Die();
    void WriteAnimator();
    engine::Animator* FindAnimator();

    engine::Ref<engine::Rigidbody> body_;
    engine::Ref<engine::CapsuleCollider> capsule_;

    float currentHealth_ = 100.0f;
    bool dead_ = false;

    engine::Vec2 moveInput_{0.0f};
    engine::Vec3 moveDirection_{0.0f};  // world, horizontal; length 0..1
    bool running_ = false;
    bool jumpRequested_ = false;
    bool jumped_ = false;         // since the last animator write
    float groundLockout_ = 0.0f;  // seconds left in which a fresh jump ignores the ground
    bool grounded_ = false;
    engine::Vec3 groundNormal_{0.0f, 1.0f, 0.0f};
};

}  // namespace kit
