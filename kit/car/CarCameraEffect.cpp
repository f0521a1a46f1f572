#include "kit/car/CarCameraEffect.h"

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

void CarCameraEffect::Awake() {
    if (!rig)
        rig = GetComponentInParent<CarCamera>();
}

void CarCameraEffect::OnEnable() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    phase_ = 0.0f;
}

void CarCameraEffect::OnDisable() {
    transform().SetLocalPosition(restPosition_);
    transform().SetLocalRotation(restRotation_);
    amplitude_ = 0.0f;
}

void CarCameraEffect::LateUpdate() {
    // After the rig has placed itself, so the tremble rides on the chase.
    const CarCamera* camera = rig.Get();
    const CarController* car = camera ? camera->playerCar.Get() : nullptr;
    const float speed = car ? std::abs(car->speed()) : 0.0f;
    amplitude_ = idleAmplitude + speedAmplitude * math::Clamp01(speed / fullSpeed);
    // Wrapped at two beats of the main one, where the half-speed beat also starts over.
    phase_ = std::fmod(phase_ + time().deltaTime * frequency * 2.0f * math::kPi, 4.0f * math::kPi);
    // Two beats a little apart, so the tremble never looks like a plain swing.
    const float up = std::sin(phase_), side = std::sin(phase_ * 0.5f + 1.3f);
    const float share = amplitude_ / (idleAmplitude + speedAmplitude);
    transform().SetLocalPosition(restPosition_ + Vec3(side * 0.4f, up, 0.0f) * amplitude_);
    transform().SetLocalRotation(restRotation_ *
                                 math::Euler(0.0f, 0.0f, side * rollDegrees * share));
}

}  // namespace kit
