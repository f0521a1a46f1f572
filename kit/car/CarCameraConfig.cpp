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
    CarCamera* rig = FindCamera();
    if (!rig || !rig->playerCar || rig->playerCar.Get() != GetComponentInParent<CarController>())
        return;
    rig->distance = distance;
    rig->height = height;
    rig->SetFieldOfView(fieldOfView);
}

}  // namespace kit
