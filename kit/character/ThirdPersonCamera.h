#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/Physics.h"
#include "kit/common/CameraBoom.h"

namespace engine {
class TouchPad;
class Transform;
}  // namespace engine

namespace kit {

// The on-foot camera rig: puts its own object (the camera, or the camera's parent) behind the
// target at `distance`, looking at a point `height` above the target's feet. Drags orbit it:
// a TouchPad's drags when one is assigned, otherwise "Mouse X"/"Mouse Y" while the pointer is
// held; the mouse while its right button (Mouse1) is held, wherever it is; the gamepad's
// right stick orbits too. A wall between the look point and the camera pulls the camera in
// front of the wall (CameraBoom).
//
// Moving or turning the rig's object from outside (a spawn placement) is honoured: the rig
// takes the new heading as its orbit and keeps following from there.
class ThirdPersonCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    float distance = 4.0f;
    float height = 1.6f;
    float minDistance = 0.5f;  // never closer than this, however near the wall
    float wallPadding = 0.2f;  // kept between the camera and a wall it backs into (the sweep's
                               // radius)
    float returnSpeed = 6.0f;  // metres per second back out once the wall is passed

    float startPitch = 15.0f;  // degrees down, after a reset
    float minPitch = -30.0f;
    float maxPitch = 70.0f;
    float orbitSpeed = 3.0f;         // degrees per unit of "Mouse X"/"Mouse Y"
    float stickOrbitSpeed = 120.0f;  // degrees per second at full gamepad deflection
    engine::Ref<engine::TouchPad> touchPad;
    // A character the view is locked on: the orbit turns to keep it ahead.
    engine::Ref<engine::Transform> lockTarget;
    float lockTurnSpeed = 240.0f;  // degrees per second

    uint32_t collisionLayers = engine::Physics::DefaultRaycastLayers;

    // Back behind the target, looking the way it faces, at the start pitch.
    void ResetBehind();
    // Orbits by degrees (yaw right, pitch down), clamped to the pitch limits.
    void Orbit(float yawDegrees, float pitchDegrees);

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    // The distance in use this frame, shorter than `distance` when a wall is in the way.
    float currentDistance() const { return currentDistance_; }
    engine::Vec3 lookPoint() const;

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    void ReadOrbitInput();
    void AdoptOutsidePlacement();
    void Place();

    float yaw_ = 0.0f;
    float pitch_ = 15.0f;
    float currentDistance_ = 4.0f;
    bool placed_ = false;
    engine::Quat placedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Handle followed_;  // the target the orbit was last reset for
    CameraBoom boom_;
};

}  // namespace kit
