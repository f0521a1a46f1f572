#include "kit/car/CarCameraConfig.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"

namespace kit {

CarCamera* CarCameraConfig::FindCamera() {
    if (!carCamera)
        carCamera = engine().FindObjectOfType<CarCamera>(true);
    return carCamera.Get();
}

void CarCameraConfig::SetCameraSettings() {
    CarCamera* rig = FindCamera();
    if (!rig)
        return;
    rig->distance = distance;
    rig->height = height;
    rig->SetFieldOfView(fieldOfView);
    rig->SetTarget(GetComponentInParent<CarController>());
}

void CarCameraConfig::OnEnable() {
    // A rig that follows this car has handed itself over (CarCamera::SetTarget), so there is
    // nothing to look up: a traffic car taken from the pool must not walk the scene.
    CarCamera* rig = carCamera.Get();
    if (!rig || !rig->playerCar || rig->playerCar.Get() != GetComponentInParent<CarController>())
        return;
    rig->distance = distance;
    rig->height = height;
    rig->SetFieldOfView(fieldOfView);
}

}  // namespace kit
