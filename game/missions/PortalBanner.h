#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace citydrive {

// Draws a portal's banner: the banner's face lives on a screen canvas and stands where the
// portal's banner anchor (`MissionTrigger::CanvasTransform`) is seen, as large as a board of
// `worldWidth` metres at the anchor's scale would look from the camera. It is hidden behind
// the camera, beyond `maxDistance` and while a solid object stands between the camera and it.
// The face belongs to the portal: it goes when the portal goes.
class PortalBanner : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> anchor;
    engine::Ref<engine::GameObject> face;  // on the banner canvas, bottom-left anchored
    float worldWidth = 9.0f;               // metres across at scale 1
    float faceWidth = 420.0f;              // the face's width in canvas units
    float maxDistance = 160.0f;
    float minScreenScale = 0.3f;
    float maxScreenScale = 1.1f;
    uint32_t occluders = 1u;  // layers that hide it (the buildings' "Default")

    bool shown() const;

    // Places the face for the current main camera (run after the cameras have moved).
    void Place();

  protected:
    void LateUpdate() override { Place(); }
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace citydrive
