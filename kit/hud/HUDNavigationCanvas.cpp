/*
 * Builds the marker images that HUDNavigationSystem then places, shows and labels. Root supplies
 * their shared parent, and CreateMarker hangs a new image there without storing it, so the caller
 * keeps the reference.
 */
#include "kit/hud/HUDNavigationCanvas.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "kit/hud/HUDNavigationElement.h"

namespace kit {

engine::Transform& HUDNavigationCanvas::Root() {
    // A container that has been destroyed is made again on the next call.
    if (engine::Transform* root = markerRoot.Get())
        return *root;
    engine::GameObject* container = engine::CreateContainer(transform(), "Markers");
    markerRoot = &container->transform();
    return container->transform();
}

engine::GameObject* HUDNavigationCanvas::CreateMarker(HUDNavigationElement& element) {
    engine::Image* image =
        engine::CreateImage(Root(), element.gameObject().name() + " Marker", engine::Vec2(0.0f),
                            element.size, element.color, element.icon);
    image->raycastTarget = false;  // markers never take touches meant for the controls
    auto* rect = image->rectTransform();
    // Anchoring to the bottom-left corner makes the anchored position an offset from there, which
    // is how the system computes it.
    rect->anchorMin = rect->anchorMax = engine::Vec2(0.0f);
    if (element.showDistance) {
        // The system finds the label by the name "Distance" and fills in its text.
        engine::Text* label = engine::CreateText(image->transform(), "Distance", "",
                                                 engine::Vec2(0.0f, -element.size.y * 0.5f - 16.0f),
                                                 engine::Vec2(160.0f, 32.0f), 24);
        label->raycastTarget = false;
    }
    return &image->gameObject();
}

}  // namespace kit
