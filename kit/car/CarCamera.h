#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "kit/common/CameraBoom.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace kit {

class CarController;

// The chase camera of the cars. The rig object follows behind the car it is given, turning
// with the car's heading and rising with it smoothly, and looks at a point above the car;
// scenery in between pulls it in (CameraBoom). The
// picture comes from `actualCamera` (a child object on the rig built by CreateCarCameraRig);
// the first child of that camera's object is free for screen effects.
//
// The field of view is written only when settings are applied (SetTarget, a camera
// configuration, SetFieldOfView), so effects may animate it in between.
class CarCamera : public engine::Behaviour {
  public:
    engine::Ref<CarController> playerCar;
    engine::Ref<engine::Camera> actualCamera;  // found in the children on Awake when empty

    float distance = 6.5f;         // behind the car, metres
    float height = 2.3f;           // above the car's origin, metres
    float lookHeight = 1.0f;       // the point looked at, above the car's origin
    float rotationDamping = 4.0f;  // share of the heading gap closed per second
    float heightDamping = 3.0f;
    CameraBoom boom;  // pulls the rig in front of a wall in the way

    engine::Camera* cam() const;

    // Follows `car` from now on and jumps behind it. Null stops following.
    void SetTarget(CarController* car);
    void SetTarget(engine::GameObject* car);
    // Jumps straight behind the followed car (after a teleport or a respawn).
    void ResetCamera();
    void SetFieldOfView(float degrees);
    void SetFarClip(float distance);

  protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void Place(bool snap, float dt);

    float yaw_ = 0.0f;
    float currentHeight_ = 0.0f;
};

}  // namespace kit
