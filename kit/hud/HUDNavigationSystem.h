#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"

namespace kit {

class HUDNavigationCanvas;
class HUDNavigationElement;

// The HUD navigation system: every frame it projects the live markers through the player
// camera onto the HUD canvas. The game points it at whatever the player controls on every
// mode switch: the placement distances are measured from and the camera markers are seen
// through.
class HUDNavigationSystem : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> PlayerController;
    engine::Ref<engine::Camera> PlayerCamera;
    // The canvas the marker images go on; found in the scene at start when unset.
    engine::Ref<HUDNavigationCanvas> hudCanvas;

    void ChangePlayerController(engine::Transform* controller) { PlayerController = controller; }
    void ChangePlayerCamera(engine::Camera* camera) { PlayerCamera = camera; }

    // Places or hides every live marker for the current camera (run late in each frame, after
    // the cameras have moved).
    void UpdateMarkers();

  protected:
    void Start() override;
    void LateUpdate() override { UpdateMarkers(); }
    void OnDisable() override;
};

}  // namespace kit
