/*
 * Projects each registered marker through the player camera and moves its image on the HUD canvas.
 * UpdateMarkers takes the list from the registry, decides visibility in screen pixels, then
 * converts to the container's local units. Images are made by the canvas on first showing and
 * reused after that, with the results written back into the element.
 */
#include "kit/hud/HUDNavigationSystem.h"

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "kit/hud/HUDNavigationCanvas.h"
#include "kit/hud/HUDNavigationElement.h"
#include "kit/hud/HUDNavigationRegistry.h"

#include <cmath>
#include <string>

namespace kit {

using engine::Vec2;
using engine::Vec3;

// The search runs once and only when no canvas was assigned.
void HUDNavigationSystem::Start() {
    if (!hudCanvas)
        hudCanvas = engine().FindObjectOfType<HUDNavigationCanvas>(true);
}

// Nothing updates the markers after this, so they would otherwise freeze on screen.
void HUDNavigationSystem::OnDisable() {
    if (auto* registry = engine().FindSystem<HUDNavigationRegistry>())
        for (HUDNavigationElement* element : registry->elements())
            element->Hide();
}

void HUDNavigationSystem::UpdateMarkers() {
    auto* registry = engine().FindSystem<HUDNavigationRegistry>();
    if (!registry)
        return;
    const std::vector<HUDNavigationElement*> elements = registry->elements();
    engine::Camera* camera = PlayerCamera.Get();
    HUDNavigationCanvas* canvas = hudCanvas.Get();
    // Without a working camera or a canvas no position can be found, so old markers are hidden
    // rather than left in place.
    if (!camera || !camera->isActiveAndEnabled() || !canvas) {
        for (HUDNavigationElement* element : elements)
            element->Hide();
        return;
    }

    engine::Transform& root = canvas->Root();
    auto* rootRect = root.gameObject().GetComponent<engine::RectTransform>();
    const engine::UiFrame frame = rootRect ? rootRect->ScreenFrame() : engine::UiFrame{};
    const Vec2 screen = engine().input().screenSize();
    // The camera rect is in fractions of the screen: a rect of x 0.5, y 0, width 0.5, height 1 on
    // 1920 by 1080 spans 960 to 1920 across, so markers stay inside a split view.
    const Vec2 viewMin(camera->rect.x * screen.x, camera->rect.y * screen.y);
    const Vec2 viewMax = viewMin + Vec2(camera->rect.z * screen.x, camera->rect.w * screen.y);
    const engine::Transform* player = PlayerController.Get();
    // With no player set, distances are measured from the camera.
    const Vec3 from = player ? player->position() : camera->transform().position();

    for (HUDNavigationElement* element : elements) {
        const Vec3 world = element->worldPoint();
        // Written before the visibility test, so distance() stays current for hidden markers too,
        // while screenPosition() keeps its last shown value.
        element->distance_ = glm::length(world - from);
        const Vec3 point = camera->WorldToScreenPoint(world);
        // Behind the camera the projection mirrors, so the depth decides first.
        const bool visible =
            point.z >= camera->nearClipPlane && point.x >= viewMin.x && point.x <= viewMax.x &&
            point.y >= viewMin.y && point.y <= viewMax.y &&
            (element->maxDistance <= 0.0f || element->distance_ <= element->maxDistance);
        Vec2 local;
        if (!visible || !rootRect || !frame.ToLocal(Vec2(point), &local)) {
            element->Hide();
            continue;
        }

        engine::GameObject* marker = element->marker_.Get();
        if (marker && marker->transform().parent() != &root) {
            engine().Destroy(marker);  // made for a canvas the system no longer uses
            marker = nullptr;
        }
        // Icon, colour, size and showDistance are read only at creation; later changes wait for a
        // new image.
        if (!marker) {
            marker = canvas->CreateMarker(*element);
            element->marker_ = marker;
            if (engine::Transform* label = marker->transform().Find("Distance"))
                element->label_ = label->gameObject().GetComponent<engine::Text>();
        }
        if (!marker->activeSelf())
            marker->SetActive(true);
        // Shifts the origin to the container's bottom-left corner, where markers are anchored:
        // with a left edge at -960, a local x of 100 becomes 1060.
        if (auto* rect = marker->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition(local - frame.rect.min());
        // Rounds to the nearest metre, so 122.6 reads "123 m".
        if (engine::Text* label = element->label_.Get())
            label->SetText(std::to_string(static_cast<int>(std::lround(element->distance_))) +
                           " m");
        element->onScreen_ = true;
        element->screenPosition_ = Vec2(point);
    }
}

}  // namespace kit
