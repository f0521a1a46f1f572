#include "kit/traffic/AntiRoll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"

namespace kit {

void AntiRoll::Awake() {
    axles.reserve(2);  // while the car is being made, not in its first step
}

void AntiRoll::FindAxles() {
    searched_ = true;
    if (!axles.empty())
        return;
    const CarController* car = GetComponentInParent<CarController>();
    if (!car)
        return;
    auto collider = [](const engine::Ref<CarWheel>& w) { return w ? w->wheelCollider() : nullptr; };
    axles.push_back(
        {collider(car->frontLeftWheel), collider(car->frontRightWheel), frontStiffness});
    axles.push_back({collider(car->rearLeftWheel), collider(car->rearRightWheel), rearStiffness});
}

void AntiRoll::FixedUpdate() {
    if (!searched_)
        FindAxles();
    for (const Axle& axle : axles) {
        engine::WheelCollider* left = axle.left.Get();
        engine::WheelCollider* right = axle.right.Get();
        if (!left || !right || axle.stiffness <= 0.0f)
            continue;
        engine::Rigidbody* body = left->attachedRigidbody();
        // A car asleep stands level already; a push would only wake it.
        if (!body || body->isKinematic() || body->IsSleeping() || !left->isActiveAndEnabled() ||
            !right->isActiveAndEnabled())
            continue;
        // A wheel in the air counts as fully extended, so a wheel lifting off is pulled down.
        const float l = left->isGrounded() ? left->compression() : 0.0f;
        const float r = right->isGrounded() ? right->compression() : 0.0f;
        const float force = (l - r) * axle.stiffness;
        if (left->isGrounded())
            body->AddForceAtPosition(left->transform().up() * force, left->transform().position());
        if (right->isGrounded())
            body->AddForceAtPosition(right->transform().up() * -force,
                                     right->transform().position());
    }
}

}  // namespace kit
