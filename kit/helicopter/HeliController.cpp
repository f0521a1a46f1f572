/*
 * Flies a rigid body by accelerations computed afresh each physics step. While the engine is on,
 * FixedUpdate scales the clamped controls into target rates for Fly; once it is cut, the Settle
 * coroutine calls Fly instead with a fixed descent. The engineOn_ flag decides which of the two
 * drives the body, and settleTask_ keeps a second descent from starting.
 */
#include "kit/helicopter/HeliController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kit/helicopter/RotorController.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

void HeliController::Awake() {
    Body();
    if (!engineSound)
        engineSound = GetComponent<engine::AudioSource>();
    if (!engineSound) {
        // Its clip is the owner's to give: the kit names no sound.
        auto* sound = gameObject().AddComponent<engine::AudioSource>();
        sound->loop = true;
        sound->SetEnabled(false);
        engineSound = sound;
    }
    // With one rotor among the children, an unset tailRotor stays unset.
    if (!mainRotor || !tailRotor) {
        auto rotors = gameObject().GetComponentsInChildren<RotorController>(true);
        if (!mainRotor && !rotors.empty())
            mainRotor = rotors[0];
        if (!tailRotor && rotors.size() > 1)
            tailRotor = rotors[1];
    }
}

engine::Rigidbody* HeliController::Body() {
    if (!body)
        body = GetComponent<engine::Rigidbody>();
    return body.Get();
}

void HeliController::OnEnable() {
    DrivenVehicles::Join(*this);
    engineOn_ = true;
    // A stopped coroutine never reaches the line that clears its own handle, so it is cleared
    // here; otherwise settling() would stay true and the next HeliEngineOff would start nothing.
    if (settleTask_) {
        StopCoroutine(settleTask_);
        settleTask_ = {};
    }
    if (engine::Rigidbody* rb = Body())
        rb->WakeUp();
}

void HeliController::OnDisable() {
    DrivenVehicles::Leave(*this);
    // The driver writes to enabled vehicles only, so old input would otherwise wait here for the
    // next enable.
    controls = {};
    // Switched off in the air without the engine being cut: it still comes down gently.
    if (engineOn_ && gameObject().activeInHierarchy() && !gameObject().IsPendingDestroy())
        HeliEngineOff();
    engineOn_ = false;
}

void HeliController::HeliEngineOff() {
    engineOn_ = false;
    if (!settleTask_ && gameObject().activeInHierarchy())
        settleTask_ = StartCoroutine(Settle());
}

void HeliController::SetEngineSound(bool on) {
    if (engine::AudioSource* sound = engineSound.Get()) {
        sound->SetEnabled(on);
        // Repeated calls don't restart a clip that is already playing.
        if (on && !sound->isPlaying())
            sound->Play();
    }
}

HeliController::Controls HeliController::ReadControls() const {
    Controls c;
    c.lift = math::Clamp(controls.lift, -1.0f, 1.0f);
    c.forward = math::Clamp(controls.forward, -1.0f, 1.0f);
    c.turn = math::Clamp(controls.turn, -1.0f, 1.0f);
    return c;
}

void HeliController::FixedUpdate() {
    if (!engineOn_)
        return;
    const Controls c = ReadControls();
    Fly(c.lift * climbSpeed, c.forward * cruiseSpeed, c.turn * turnSpeed);
    // Full climb at full forward gives 1.25; full descent without forward gives 0.85.
    if (engine::AudioSource* sound = engineSound.Get())
        sound->pitch = 1.0f + 0.15f * c.lift + 0.1f * std::abs(c.forward);
}

void HeliController::Fly(float climbRate, float forwardSpeed, float yawRate) {
    engine::Rigidbody* rb = Body();
    if (!rb || rb->isKinematic() || !rb->isActiveAndEnabled())
        return;
    // Gravity is the hover thrust: with g 9.81, no climb asked and no vertical speed, the thrust
    // cancels it exactly. Asking for 6 m/s from rest gives 9.81 + 2 * 6 = 21.81, under the cap of
    // 29.43. The lower limit of 0 means thrust never pushes down along the rotor axis, so a fast
    // descent relies on gravity.
    const float g = std::max(0.0f, -engine::Physics::gravity(engine()).y);
    const engine::Quat rotation = rb->rotation();
    const Vec3 up = rotation * math::kUp;
    const Vec3 velocity = rb->velocity();

    // Thrust along the rotor axis, sized so its vertical part gives the wanted climb.
    const float vertical =
        math::Clamp(g + climbResponse * (climbRate - velocity.y), 0.0f, 3.0f * std::max(g, 1.0f));
    // Dividing by up.y makes up for the lean; the floor of 0.3 limits that boost to about 3.3
    // times.
    rb->AddForce(up * (vertical / std::max(up.y, 0.3f)), engine::ForceMode::Acceleration);

    // The tilt that makes the thrust's horizontal part chase the wanted velocity.
    Vec3 heading = rotation * math::kForward;
    heading.y = 0.0f;
    heading = math::Normalized(heading);
    // A nose pointing straight up or down has no horizontal heading, so world forward stands in.
    if (heading == Vec3(0.0f))
        heading = math::kForward;
    const Vec3 horizontal(velocity.x, 0.0f, velocity.z);
    // The limit of 80 degrees keeps the tangent finite. At 25 degrees and g 9.81 the lean is
    // capped at about 4.57 m/s^2, so asking for 18 m/s from rest tilts the full 25 degrees and the
    // tilt eases off as the speed nears its target.
    const float maxLean = std::tan(math::Clamp(maxTilt, 0.0f, 80.0f) * math::kDeg2Rad);
    const Vec3 lean = math::ClampMagnitude((heading * forwardSpeed - horizontal) * velocityResponse,
                                           std::max(g, 1.0f) * maxLean);
    const Vec3 wantedUp = math::Normalized(Vec3(lean.x, std::max(g, 1.0f), lean.z));

    const Vec3 spin = rb->angularVelocity();
    const Vec3 cross = glm::cross(up, wantedUp);
    const float crossLength = glm::length(cross);
    const float tiltError = std::atan2(crossLength, glm::dot(up, wantedUp));
    const Vec3 tiltAxis = crossLength > 1e-6f ? cross / crossLength : Vec3(0.0f);
    // The spin about the rotor axis is taken out so that tilt damping doesn't fight the yaw term
    // below. With stiffness 25 and damping 10, small tilt errors are critically damped.
    const Vec3 tiltSpin = spin - up * glm::dot(spin, up);
    Vec3 angular = tiltAxis * (attitudeStiffness * tiltError) - tiltSpin * attitudeDamping;

    // Yaw about the rotor axis; positive turns right (clockwise seen from above).
    const float wantedYaw = yawRate * math::kDeg2Rad;
    angular += up * (yawResponse * (wantedYaw - glm::dot(spin, up)));
    rb->AddTorque(angular, engine::ForceMode::Acceleration);
}

bool HeliController::IsGrounded() {
    engine::Rigidbody* rb = Body();
    const Vec3 origin = rb ? rb->position() : transform().position();
    // Every hit is examined because the ray starts inside the helicopter and may meet its own
    // colliders first. Whatever shares its root counts as itself, not as ground.
    engine::Transform& self = transform().root();
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine(), origin, -math::kUp, groundCheckDistance,
                                     groundLayers, engine::QueryTriggerInteraction::Ignore)) {
        engine::Collider* collider = hit.collider.Get();
        if (collider && !collider->transform().IsChildOf(self))
            return true;
    }
    return false;
}

engine::Task HeliController::Settle() {
    float still = 0.0f;
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        if (engineOn_)
            break;
        engine::Rigidbody* rb = Body();
        if (!rb || rb->isKinematic())
            break;
        Fly(-settleSpeed, 0.0f, 0.0f);
        const float dt = time().fixedDeltaTime;
        // One moving or airborne step sets the count back to 0, so a bounce doesn't end the
        // descent; at a 0.02 s step, rest takes about 25 steps in a row.
        still = IsGrounded() && glm::length(rb->velocity()) < 0.3f ? still + dt : 0.0f;
        if (still >= 0.5f)
            break;  // down and at rest: the rotor has nothing left to hold
    }
    settleTask_ = {};
}

}  // namespace kit
