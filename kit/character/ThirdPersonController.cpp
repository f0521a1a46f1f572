#include "kit/character/ThirdPersonController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/ui/OnScreenStick.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

// A fresh jump ignores the ground for this long, or the cast would still find the floor on
// the next step and let a second press jump again.
constexpr float kJumpGroundLockout = 0.25f;
// The ground probe starts this far up inside the capsule, so it never begins inside a floor
// the capsule has sunk into a little.
constexpr float kProbeLift = 0.1f;
constexpr float kProbeShrink = 0.9f;

// Whichever source is pushed further wins, per axis, so a keyboard and a stick never cancel.
float Stronger(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

Vec3 Planar(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

}  // namespace

void ThirdPersonController::Awake() {
    auto& go = gameObject();
    engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
    if (!rb) {
        rb = go.AddComponent<engine::Rigidbody>();
        rb->SetMass(70.0f);
    }
    // Turning is ours (SetRotation each step); contacts must never tip the person over.
    rb->SetFreezeRotation(true);
    body_ = rb;

    engine::CapsuleCollider* capsule = go.GetComponent<engine::CapsuleCollider>();
    if (!capsule) {
        capsule = go.AddComponent<engine::CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    }
    // The velocity is set every step; friction would only eat into it and glue the capsule
    // to walls it brushes against.
    capsule->SetFriction(0.0f);
    capsule_ = capsule;

    if (!animator)
        animator = go.GetComponentInChildren<engine::Animator>(true);
    currentHealth_ = maxHealth;
}

void ThirdPersonController::OnEnable() {
    moveInput_ = Vec2(0.0f);
    moveDirection_ = Vec3(0.0f);
    jumpRequested_ = false;
    grounded_ = false;
}

void ThirdPersonController::OnDisable() {
    // A body out of the world keeps its velocity; the character must not walk on by itself
    // when it is shown again after a ride.
    if (engine::Rigidbody* rb = body_.Get())
        rb->SetVelocity(Vec3(0.0f));
    moveDirection_ = Vec3(0.0f);
    jumpRequested_ = false;
}

// ---- Health ---------------------------------------------------------------------------

void ThirdPersonController::TakeDamage(float amount) {
    if (dead_ || !(amount > 0.0f))
        return;
    currentHealth_ = std::max(0.0f, currentHealth_ - amount);
    if (currentHealth_ <= 0.0f)
        Die();
}

void ThirdPersonController::Heal(float amount) {
    if (dead_ || !(amount > 0.0f))
        return;
    currentHealth_ = std::min(maxHealth, currentHealth_ + amount);
}

void ThirdPersonController::Kill() {
    if (!dead_)
        Die();
}

void ThirdPersonController::Die() {
    dead_ = true;
    currentHealth_ = 0.0f;
    moveInput_ = Vec2(0.0f);
    moveDirection_ = Vec3(0.0f);
    jumpRequested_ = false;
    running_ = false;
    if (engine::Animator* a = animator.Get())
        a->SetBool("Dead", true);
    onDeath.Invoke();
}

// ---- Input, per frame -----------------------------------------------------------------

float ThirdPersonController::speed() const {
    const engine::Rigidbody* rb = body_.Get();
    return rb ? glm::length(Planar(rb->velocity())) : 0.0f;
}

void ThirdPersonController::Update() {
    ReadInput();
    WriteAnimator();
}

void ThirdPersonController::ReadInput() {
    if (dead_)
        return;
    const engine::Input& in = engine().input();
    Vec2 stick(0.0f);
    if (const engine::OnScreenStick* s = joystick.Get(); s && s->isActiveAndEnabled())
        stick = s->value();
    Vec2 input(Stronger(in.GetAxis("Horizontal"), stick.x),
               Stronger(in.GetAxis("Vertical"), stick.y));
    if (const float length = glm::length(input); length > 1.0f)
        input /= length;
    moveInput_ = input;
    running_ = in.GetKey("LeftShift") || in.GetKey(engine::KeyCode::JoystickButton4) ||
               (glm::length(stick) >= stickRunThreshold);
    moveDirection_ = CameraRelative(input);
    // Latched until the next physics step, which jumps only if the feet are on the ground.
    if (in.GetButtonDown("Jump"))
        jumpRequested_ = true;
}

Vec3 ThirdPersonController::CameraRelative(Vec2 input) const {
    const engine::Transform* cam = cameraTransform.Get();
    if (!cam)
        if (const engine::Camera* main = engine::Camera::Main(engine()))
            cam = &main->transform();
    Vec3 forward = math::kForward;
    if (cam) {
        Vec3 flat = Planar(cam->forward());
        if (glm::length(flat) < 1e-3f)
            flat = Planar(cam->up());  // looking straight down: the top of the picture
        if (glm::length(flat) >= 1e-3f)
            forward = glm::normalize(flat);
    }
    const Vec3 right = glm::cross(math::kUp, forward);
    return right * input.x + forward * input.y;
}

void ThirdPersonController::WriteAnimator() {
    engine::Animator* a = animator.Get();
    if (!a)
        return;
    a->SetFloat("Speed", speed());
    a->SetBool("Grounded", grounded_);
    if (jumped_) {
        a->SetTrigger("Jump");
        jumped_ = false;
    }
}

// ---- Physics, per step ----------------------------------------------------------------

void ThirdPersonController::CheckGround() {
    grounded_ = false;
    const engine::CapsuleCollider* capsule = capsule_.Get();
    if (!capsule || groundLockout_ > 0.0f)
        return;
    const engine::Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const float radius = capsule->radius() * std::max(std::abs(scale.x), std::abs(scale.z));
    const float half = std::max(capsule->height() * std::abs(scale.y) * 0.5f, radius);
    const Vec3 bottom = t.TransformPoint(capsule->center()) - math::kUp * (half - radius);
    const float probeRadius = radius * kProbeShrink;
    const float lift = std::min(kProbeLift, half - radius);
    // The probe starts inside the capsule, so the cast skips the character's own collider.
    const Vec3 origin = bottom + math::kUp * lift;
    const float reach = lift + (radius - probeRadius) + groundCheckDistance;
    engine::RaycastHit hit;
    if (!engine::Physics::SphereCast(engine(), origin, probeRadius, -math::kUp, hit, reach,
                                     groundLayers, engine::QueryTriggerInteraction::Ignore))
        return;
    if (glm::dot(hit.normal, math::kUp) < std::cos(slopeLimit * math::kDeg2Rad))
        return;
    grounded_ = true;
    groundNormal_ = hit.normal;
}

void ThirdPersonController::FixedUpdate() {
    engine::Rigidbody* rb = body_.Get();
    if (!rb || rb->isKinematic())
        return;
    const float dt = time().deltaTime;
    groundLockout_ = std::max(0.0f, groundLockout_ - dt);
    CheckGround();

    const Vec3 desired = moveDirection_ * (running_ ? runSpeed : walkSpeed);
    const float wanted = glm::length(desired);
    Vec3 v = rb->velocity();
    if (grounded_) {
        // Walk along the floor, so ramps neither launch nor slow the character, and keep
        // only the part of the velocity that presses into the floor (landing).
        const Vec3 n = groundNormal_;
        const Vec3 along = wanted > 1e-4f
                               ? math::Normalized(math::ProjectOnPlane(desired, n)) * wanted
                               : Vec3(0.0f);
        const float into = glm::dot(v, n);
        const Vec3 tangent = math::MoveTowards(v - n * into, along, acceleration * dt);
        v = tangent + n * std::min(into, 0.0f);
        // Gravity's pull along a slope would make a frictionless capsule creep downhill.
        const Vec3 g = engine::Physics::gravity(engine());
        rb->AddForce(-math::ProjectOnPlane(g, n), engine::ForceMode::Acceleration);
    } else {
        const Vec3 planar = math::MoveTowards(Planar(v), desired, acceleration * dt);
        v = Vec3(planar.x, v.y, planar.z);
    }

    if (jumpRequested_) {
        jumpRequested_ = false;  // a press in the air is dropped, not kept for the landing
        if (grounded_ && !dead_) {
            const float g = std::abs(engine::Physics::gravity(engine()).y);
            v.y = std::sqrt(2.0f * g * std::max(0.0f, jumpHeight));
            grounded_ = false;
            groundLockout_ = kJumpGroundLockout;
            jumped_ = true;
        }
    }
    rb->SetVelocity(v);

    const engine::Transform* lookAt = strafeLookAt.Get();
    const bool strafing =
        !dead_ && lookAt && (lockInStrafe || locomotionType == LocomotionType::OnlyStrafe);
    if (strafing) {
        const Vec3 to = Planar(lookAt->position() - rb->position());
        if (glm::length(to) > 1e-3f)
            rb->SetRotation(
                math::RotateTowards(rb->rotation(), math::LookRotation(to), turnSpeed * dt));
    } else if (wanted > 1e-3f) {
        const engine::Quat facing = math::LookRotation(desired / wanted);
        rb->SetRotation(math::RotateTowards(rb->rotation(), facing, turnSpeed * dt));
    }
}

}  // namespace kit
