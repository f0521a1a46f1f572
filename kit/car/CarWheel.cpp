#include "kit/car/CarWheel.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"

#include <cmath>

namespace kit {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {
// Slower than this over the ground a tyre leaves no mark, however much it spins.
constexpr float kSkidMinSpeed = 1.0f;
}  // namespace

void CarWheel::Awake() {
    collider_ = GetComponent<engine::WheelCollider>();
    if (auto* wc = collider_.Get())
        baseSideways_ = wc->sidewaysFriction();
}

void CarWheel::SetSidewaysGrip(float factor) {
    engine::WheelCollider* wc = collider_.Get();
    if (!wc || std::abs(factor - grip_) < 1e-4f)
        return;
    grip_ = factor;
    engine::WheelFrictionCurve curve = baseSideways_;
    curve.stiffness *= factor;
    wc->SetSidewaysFriction(curve);
}

void CarWheel::OnDisable() {
    EndTrail();
}

void CarWheel::EndTrail() {
    skidding_ = false;
    lastSkid_ = -1;
}

void CarWheel::FixedUpdate() {
    engine::WheelCollider* wc = collider_.Get();
    engine::WheelHit hit;
    if (!wc || !wc->isActiveAndEnabled() || !wc->GetGroundHit(hit)) {
        EndTrail();
        return;
    }
    engine::Rigidbody* body = wc->attachedRigidbody();
    const float groundSpeed = body ? glm::length(body->GetPointVelocity(hit.point)) : 0.0f;
    skidding_ = groundSpeed > kSkidMinSpeed && (std::abs(hit.forwardSlip) > skidForwardSlip ||
                                                std::abs(hit.sidewaysSlip) > skidSidewaysSlip);
    if (!skidding_) {
        lastSkid_ = -1;
        return;
    }
    if (!skidMarks && !searchedSkidMarks_)
        FindSkidMarks();
    if (CarSkidMarks* marks = skidMarks.Get())
        lastSkid_ = marks->AddSkidMark(hit.point, hit.normal, lastSkid_);
}

void CarWheel::FindSkidMarks() {
    // Once in the wheel's life, however often its car is parked or respawned; a wheel of the
    // same car that has already looked hands its find on, so a car walks the scene once.
    searchedSkidMarks_ = true;
    if (const CarController* car = GetComponentInParent<CarController>())
        for (const CarWheel* other : car->AllWheels())
            if (other != this && other->searchedSkidMarks_) {
                skidMarks = other->skidMarks;
                return;
            }
    skidMarks = engine().FindObjectOfType<CarSkidMarks>();
}

bool CarWheel::OnRightSide() const {
    if (const CarController* car = GetComponentInParent<CarController>())
        return car->transform().InverseTransformPoint(transform().position()).x > 0.0f;
    return transform().localPosition().x > 0.0f;
}

void CarWheel::LateUpdate() {
    engine::Transform* model = wheelModel.Get();
    engine::WheelCollider* wc = collider_.Get();
    if (!model || !wc)
        return;
    Vec3 position;
    Quat rotation;
    wc->GetWorldPose(position, rotation);
    if (camber != 0.0f) {
        // Camber tilts the steered wheel about its rolling direction, before the spin.
        const Quat steered = transform().rotation() * math::AngleAxis(wc->steerAngle(), math::kUp);
        const Quat spin = math::Inverse(steered) * rotation;
        const float lean = OnRightSide() ? -camber : camber;
        rotation = steered * math::AngleAxis(lean, math::kForward) * spin;
    }
    model->SetPositionAndRotation(position, rotation);
}

}  // namespace kit
