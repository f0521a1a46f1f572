/*
 * Answers whether a camera sees a renderer by testing its world box and layer against the cameras
 * that GraphicsWorld offers.
 */
#include "engine/graphics/Visibility.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/CameraCuller.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/graphics/Renderer.h"

namespace engine {

bool IsVisible(const Renderer& renderer) {
    if (!renderer.isActiveAndEnabled() || renderer.IsPendingDestroy())
        return false;
    const Bounds box = renderer.bounds();
    const int layer = renderer.gameObject().layer();
    bool seen = false;
    GraphicsWorld::Of(renderer.engine()).ForEachCamera([&](const Camera& camera) {
        // Once one camera sees the box, the short circuit skips building cullers for the rest.
        seen = seen || CameraCuller(camera).Sees(box, layer);
    });
    return seen;
}

}  // namespace engine
