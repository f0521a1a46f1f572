#include "kit/car/CarChassis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"

namespace kit {

using engine::Vec3;

namespace {

// An anti-roll bar: the more compressed side is pushed up and the other pulled down by the
// same force, which resists body roll without stiffening the ride over bumps taken square.
void AntiRoll(engine::Rigidbody& body, CarWheel* left, CarWheel* right, float stiffness) {
    engine::WheelCollider* l = left ? left->wheelCollider() : nullptr;
    engine::WheelCollider* r = right ? right->wheelCollider() : nullptr;
    if (!l || !r || stiffness <= 0.0f)
        return;
    const float lc = l->isGrounded() ? l->compression() : 0.0f;
    const float rc = r->isGrounded() ? r->compression() : 0.0f;
    const float force = (lc - rc) * stiffness;
    if (l->isGrounded())
        body.AddForceAtPosition(l->transform().up() * force, l->transform().position());
    if (r->isGrounded())
        body.AddForceAtPosition(r->transform().up() * -force, r->transform().position());
}

}  // namespace

CarController* CarChassis::Controller() const {
    return GetComponentInParent<CarController>();
}

void CarChassis::OnEnable() {
    ApplyMass();
}

void CarChassis::ApplyMass() {
    if (auto* body = GetComponentInParent<engine::Rigidbody>()) {
        body->SetMass(bodyMass);
        body->SetCenterOfMass(centerOfMass);
    }
}

void CarChassis::FixedUpdate() {
    CarController* car = Controller();
    engine::Rigidbody* body = car ? car->rigid() : nullptr;
    // A car asleep stands level already; a push would only wake it.
    if (!body || body->isKinematic() || body->IsSleeping())
        return;
    AntiRoll(*body, car->frontLeftWheel.Get(), car->frontRightWheel.Get(), frontAntiRoll);
    AntiRoll(*body, car->rearLeftWheel.Get(), car->rearRightWheel.Get(), rearAntiRoll);
    // Only the speed along the car presses it down; a car sliding sideways has no wing.
    const float along = glm::dot(body->velocity(), body->transform().forward());
    if (downforce > 0.0f)
        body->AddForce(-body->transform().up() * (downforce * along * along));
}

}  // namespace kit
