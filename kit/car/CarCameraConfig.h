#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kit {

class CarCamera;

// How the car camera frames this particular car: a bus sits further back and higher than a
// roadster.
class CarCameraConfig : public engine::Behaviour {
  public:
    float distance = 6.5f;  // behind the car, metres
    float height = 2.3f;    // above the car's origin, metres
    float fieldOfView = 60.0f;
    // The camera rig to set; when empty, the first one in the scene (hidden ones too).
    engine::Ref<CarCamera> carCamera;

    // Points the car camera at this car with these values, at once.
    void SetCameraSettings();

  protected:
    // Applies the values when the camera already follows this car.
    void OnEnable() override;

  private:
    CarCamera* FindCamera();
};

}  // namespace kit
