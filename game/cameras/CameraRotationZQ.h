#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace citydrive {

// The menu turntable: turns its target slowly, or by the player's horizontal drag, and swings
// the camera pivot after the target's rotation.
class CameraRotationZQ : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> camObj;  // the camera pivot
    engine::Ref<engine::Transform> target;  // the turned object
    float speed = 0.0f;                     // idle turn, degrees a second
    bool isMainMenu = false;                // idle turning only

    void ExitMainMenu(bool value) { isMainMenu = value; }

    static constexpr float kPivotFollow = 10.0f;  // the pivot's blend rate, per second
    static constexpr float kPixelsPerDegree = 5.0f;

  protected:
    void Update() override;

  private:
    engine::Vec3 prevPos{0.0f};
};

}  // namespace citydrive
