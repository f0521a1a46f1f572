#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/time/Task.h"

#include <vector>

namespace engine {
class Camera;
class CanvasGroup;
class Transform;
}  // namespace engine

namespace citydrive {

class SetDistance;

// The garage's orbit camera: it circles the car on show at that car's own angles and zoom
// limits (its SetDistance), slowly by itself, or as the player drags; while the player drags,
// the garage interface fades out and the view narrows.
class CameraRotate : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<engine::Transform> targetObject;  // the point orbited
    engine::Ref<engine::Camera> CameraObject;     // whose field of view is zoomed
    engine::Vec3 targetOffset{0.0f};
    float averageDistance = 5.0f;
    float xSpeed = 200.0f;
    float ySpeed = 200.0f;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    engine::Ref<engine::CanvasGroup> _Canvas;  // the garage interface
    float EndLook = 60.0f;                     // field of view when not dragging
    float startLook = 50.0f;                   // while dragging
    float zoomDampening = 5.0f;
    float desiredDistance = 0.0f;
    engine::Ref<SetDistance> CurrentCar;
    bool isDragging = false;
    bool isrimSelect = false;
    float AutoSpeed = 0.05f;
    // The garage's car slots: the camera starts on the one of the last unlocked index.
    std::vector<engine::Ref<SetDistance>> garageSlots;

    float xDeg = 0.0f;
    float yDeg = 0.0f;
    float currentDistance() const { return currentDistance_; }

    // Back to the main view of the car on show: its angles, at distance 4.
    void SetMianPos();
    // Drag started (true) or ended (false).
    void OnBeginDrag(bool DragValue) { DragCheck_ = DragValue; }
    // Moves the yaw, pitch and distance to these in 20 even frame steps.
    void SetPos(float x, float y, float dd);
    static float ClampAngle(float angle, float min, float max);
    void Init();

    static constexpr float kMainDistance = 4.0f;
    static constexpr int kTransitionFrames = 20;

  protected:
    void Awake() override;
    void OnEnable() override { Init(); }
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

  private:
    engine::Task SetPosTask(float x, float y, float dd);
    void Orbit(float factor);

    float currentDistance_ = 0.0f;
    engine::Quat currentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat desiredRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 position_{0.0f};
    float idleSmooth_ = 0.0f;
    bool DragCheck_ = false;
    engine::TaskHandle transition_;
};

}  // namespace citydrive
