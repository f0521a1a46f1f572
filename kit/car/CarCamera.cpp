/*
 * Places a chase camera behind a car from a smoothed yaw and height kept between frames. Enabling
 * the rig, choosing a target and resetting all snap these two to the car, while LateUpdate eases
 * them towards it. Both ways share one placement routine, which lets the boom set the final
 * distance from the look point.
 */
#include "kit/car/CarCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/time/Time.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarController.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

engine::Camera* CarCamera::cam() const {
    return actualCamera.Get();
}

void CarCamera::Awake() {
    if (!actualCamera)
        actualCamera = GetComponentInChildren<engine::Camera>(true);
}

void CarCamera::OnEnable() {
    // Shown again (getting into a car): start behind it, not swinging in from where it was.
    ResetCamera();
}

void CarCamera::SetTarget(CarController* car) {
    // Set before ResetCamera, which places the rig from this reference. With a null car the
    // placement returns early and the rig stays where it is.
    playerCar = car;
    // The car's own framing finds the rig that follows it without a search of the scene.
    if (car)
        if (auto* config = car->gameObject().GetComponentInChildren<CarCameraConfig>(true);
            config && !config->carCamera)
            config->carCamera = this;
    ResetCamera();
}

void CarCamera::SetTarget(engine::GameObject* car) {
    SetTarget(car ? car->GetComponent<CarController>() : nullptr);
}

void CarCamera::ResetCamera() {
    Place(true, 0.0f);
}

void CarCamera::SetFieldOfView(float degrees) {
    if (engine::Camera* c = cam())
        c->fieldOfView = degrees;
}

void CarCamera::SetFarClip(float farDistance) {
    if (engine::Camera* c = cam())
        c->farClipPlane = farDistance;
}

void CarCamera::LateUpdate() {
    Place(false, time().deltaTime);
}

void CarCamera::Place(bool snap, float dt) {
    CarController* car = playerCar.Get();
    if (!car)
        return;
    const engine::Transform& target = car->transform();
    const Vec3 carPosition = target.position();
    const float wantedYaw = math::Heading(target.forward(), yaw_);
    const float wantedHeight = carPosition.y + height;
    if (snap) {
        yaw_ = wantedYaw;
        currentHeight_ = wantedHeight;
    } else {
        // The factor is the share of the gap to close this frame: damping 4 with a 0.02 s step
        // gives 0.08, or 8 percent.
        yaw_ = math::LerpAngle(yaw_, wantedYaw, rotationDamping * dt);
        currentHeight_ = math::Lerp(currentHeight_, wantedHeight, heightDamping * dt);
    }
    // The yaw-only offset is level and the height is set separately, so distance is measured along
    // the ground. At rest the defaults put the rig 6.5 behind and 1.3 above the pivot, a length of
    // about 6.63.
    Vec3 position = carPosition - (math::Euler(0.0f, yaw_, 0.0f) * math::kForward) * distance;
    position.y = currentHeight_;
    const Vec3 pivot = carPosition + Vec3(0.0f, lookHeight, 0.0f);
    const Vec3 offset = position - pivot;
    // A near-zero offset has no usable direction to divide out, so the boom is skipped.
    if (const float length = glm::length(offset); length > 1e-4f) {
        if (snap)
            boom.Reset();
        const Vec3 back = offset / length;
        position = pivot + back * boom.Update(engine(), pivot, back, length, dt, &target);
    }
    transform().SetPositionAndRotation(position, math::LookRotation(pivot - position, math::kUp));
}

}  // namespace kit
