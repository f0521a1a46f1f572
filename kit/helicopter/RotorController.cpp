/*
 * Winds the speed up each frame and turns the rotor by it; disabling drops the speed to 0.
 */
#include "kit/helicopter/RotorController.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace kit {

void RotorController::Update() {
    const float dt = time().deltaTime;
    // With the defaults, 1440 / 2 adds 720 degrees per second every second.
    const float rate = spinUpTime > 0.0f ? maxSpeed / spinUpTime : maxSpeed;
    speed_ = engine::math::MoveTowards(speed_, maxSpeed, rate * dt);
    engine::Transform* t = rotor.Get();
    (t ? *t : transform()).Rotate(axis, speed_ * dt, engine::Space::Self);
}

void RotorController::OnDisable() {
    speed_ = 0.0f;
}

}  // namespace kit
