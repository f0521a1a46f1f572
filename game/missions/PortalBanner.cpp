/*
 * Each late update projects the anchor onto the screen and moves and scales the face to match.
 * Place first decides on visibility, by camera depth, distance and a ray; only a visible banner
 * goes on to the scale calculation, which divides by that depth. Disabling the component hides the
 * face, and destroying it destroys the face.
 */
#include "game/missions/PortalBanner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;

bool PortalBanner::shown() const {
    const GameObject* f = face.Get();
    return f && f->activeSelf();
}

void PortalBanner::OnDisable() {
    if (GameObject* f = face.Get())
        f->SetActive(false);
}

void PortalBanner::OnDestroy() {
    if (GameObject* f = face.Get())
        engine().Destroy(f);
}

void PortalBanner::Place() {
    GameObject* f = face.Get();
    const Transform* at = anchor.Get();
    if (!f)
        return;
    const Camera* camera = Camera::Main(engine());
    auto* rect = f->GetComponent<RectTransform>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    bool show = camera && at && canvas;
    Vec3 point(0.0f);
    float depth = 0.0f;
    if (show) {
        const Vec3 world = at->position();
        const Vec3 eye = camera->transform().position();
        point = camera->WorldToScreenPoint(world);
        depth = point.z;
        const float distance = glm::distance(world, eye);
        show = depth > camera->nearClipPlane && distance <= maxDistance;
        // Hidden behind a building; the portal's own road and the cars never hide it.
        if (show && distance > 1.0f) {
            // The ray stops one metre short of the anchor, so a surface right at the anchor does
            // not count as cover; any nearer, no ray is cast.
            RaycastHit hit;
            show = !Physics::Raycast(engine(), eye, (world - eye) / distance, hit, distance - 1.0f,
                                     occluders, QueryTriggerInteraction::Ignore);
        }
    }
    if (!show) {
        if (f->activeSelf())
            f->SetActive(false);
        return;
    }
    // Screen pixels a metre spans at that depth, and the canvas's pixels per unit.
    const float screenHeight = engine().input().screenSize().y;
    const float perMetre =
        screenHeight * 0.5f / std::tan(camera->fieldOfView * 0.5f * math::kDeg2Rad) / depth;
    const float units = canvas->scaleFactor();
    if (units <= 0.0f || faceWidth <= 0.0f)
        return;
    // With 1080 pixels of height, a 60 degree view and depth 20, perMetre is about 46.8; nine
    // metres then cover 421 pixels, and a 420-unit face at one pixel per unit gets scale 1.0. At
    // depth 160 the result, 0.13, is raised to 0.3.
    const float scale = std::clamp(worldWidth * at->lossyScale().x * perMetre / (faceWidth * units),
                                   minScreenScale, maxScreenScale);
    rect->SetAnchoredPosition(Vec2(point.x, point.y) / units);
    f->transform().SetLocalScale(Vec3(scale));
    if (!f->activeSelf())
        f->SetActive(true);
}

}  // namespace citydrive
