/*
 * Holds a wheel's settings and registers it with the physics world, which steps it and writes
 * spin, travel and contact back into it. Setters log and refuse non-finite input, keeping the old
 * value. Those that raise inputsChanged_ also get a sleeping car stepped again, because the world
 * reads and clears that flag before deciding whether its wheels may rest.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::Finite;

WheelCollider::~WheelCollider() {
    if (world_ && record_ >= 0)
        world_->WheelDisabled(*this);
}

void WheelCollider::OnEnable() {
    inputsChanged_ = true;
    PhysicsWorld::Of(engine()).WheelEnabled(*this);
}

void WheelCollider::OnDisable() {
    if (world_)
        world_->WheelDisabled(*this);
}

// Returns true when the caller must drop the value, so setters can chain several checks with ||;
// the first bad one is logged and ends the chain.
bool WheelCollider::Refuse(const char* what, float value) const {
    if (Finite(value))
        return false;
    log::Error("WheelCollider '{}': refused a non-finite {} ({})", gameObject().name(), what,
               value);
    return true;
}

void WheelCollider::SetCenter(Vec3 center) {
    if (!Finite(center)) {
        log::Error("WheelCollider '{}': refused a non-finite center", gameObject().name());
        return;
    }
    center_ = center;
    inputsChanged_ = true;
}

void WheelCollider::SetRadius(float radius) {
    if (Refuse("radius", radius))
        return;
    radius_ = std::max(radius, 0.01f);
    inputsChanged_ = true;
}

void WheelCollider::SetMass(float mass) {
    if (Refuse("mass", mass))
        return;
    // Leaves a sleeping car asleep. The floor keeps the spin inertia above zero; 20 at radius 0.5
    // gives 2.5.
    mass_ = std::max(mass, 0.01f);
}

void WheelCollider::SetWheelDampingRate(float rate) {
    if (Refuse("damping rate", rate))
        return;
    dampingRate_ = std::max(rate, 0.0f);
}

void WheelCollider::SetSuspensionDistance(float distance) {
    if (Refuse("suspension distance", distance))
        return;
    // A fully hanging wheel must stay so at the new length: with travel and distance both 0.3, a
    // change to 0.5 moves travel to 0.5 and compression() stays 0. A compressed wheel keeps its
    // travel unless the new distance is shorter.
    const bool extended = travel_ >= suspensionDistance_;
    suspensionDistance_ = std::max(distance, 0.0f);
    if (extended || travel_ > suspensionDistance_)
        travel_ = suspensionDistance_;
    inputsChanged_ = true;
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
    if (Refuse("spring", spring.spring) || Refuse("damper", spring.damper) ||
        Refuse("target position", spring.targetPosition))
        return;
    spring_ = JointSpring{std::max(spring.spring, 0.0f), std::max(spring.damper, 0.0f),
                          math::Clamp01(spring.targetPosition)};
    inputsChanged_ = true;
}

static bool CurveFinite(const WheelFrictionCurve& c) {
    return Finite(c.extremumSlip) && Finite(c.extremumValue) && Finite(c.asymptoteSlip) &&
           Finite(c.asymptoteValue) && Finite(c.stiffness);
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve) {
    if (!CurveFinite(curve)) {
        log::Error("WheelCollider '{}': refused a non-finite forward friction curve",
                   gameObject().name());
        return;
    }
    forwardFriction_ = curve;
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve) {
    if (!CurveFinite(curve)) {
        log::Error("WheelCollider '{}': refused a non-finite sideways friction curve",
                   gameObject().name());
        return;
    }
    sidewaysFriction_ = curve;
}

void WheelCollider::SetMotorTorque(float torque) {
    // An unchanged torque must not raise the flag: a game setting the same value every frame would
    // keep resetting the rest timer, and the car would never sleep.
    if (Refuse("motor torque", torque) || torque == motorTorque_)
        return;
    motorTorque_ = torque;
    inputsChanged_ = true;
}

void WheelCollider::SetBrakeTorque(float torque) {
    // Compares the clamped value, so -5 on a released brake counts as no change.
    if (Refuse("brake torque", torque) || std::max(torque, 0.0f) == brakeTorque_)
        return;
    brakeTorque_ = std::max(torque, 0.0f);
    inputsChanged_ = true;
}

void WheelCollider::SetSteerAngle(float degrees) {
    if (Refuse("steer angle", degrees) || degrees == steerAngle_)
        return;
    steerAngle_ = degrees;
    inputsChanged_ = true;
}

float WheelCollider::rpm() const {
    // 10 rad/s gives about 95.5.
    return angularVelocity_ * 60.0f / (2.0f * math::kPi);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_)
        return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const Quat node = t.rotation();
    position = t.position() + node * center_ - (node * math::kUp) * travel_;
    // Applied right to left: spin about the axle, then steering, then the object's rotation, so
    // the axle turns with the steering.
    rotation =
        node * math::AngleAxis(steerAngle_, math::kUp) * math::AngleAxis(spinAngle_, math::kRight);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    // The world's answer from its last build; the walk only while a change waits for one.
    if (Rigidbody* body = nullptr; world_ && world_->BodyOfWheel(record_, body))
        return body;
    // Starts at the wheel's own object and skips disabled bodies, so a live one further up can
    // still be found.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
                if (rb->isActiveAndEnabled())
                    return rb;
    return nullptr;
}

}  // namespace engine
