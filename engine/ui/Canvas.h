#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class GameObject;

enum class CanvasRenderMode {
    ScreenSpaceOverlay,  // over everything
    ScreenSpaceCamera,   // flat on the screen too, but under the overlays
};

enum class CanvasScaleMode {
    ConstantPixelSize,    // one canvas unit per screen pixel times constantScaleFactor
    ScaleWithScreenSize,  // the reference resolution fitted to the screen
};

// The root of a UI tree. Its rect covers the screen; what is under it is laid out in canvas
// units. With ScaleWithScreenSize a 1920x1080 layout fits any window: the scale follows the
// screen's width (match 0), height (match 1) or a blend of the two in log space.
// Canvases draw in order: camera canvases first, then overlays, each by sortingOrder, then
// in hierarchy order.
class Canvas final : public Behaviour {
  public:
    static constexpr Vec2 kDefaultReferenceResolution{1920.0f, 1080.0f};

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Ref<GameObject> worldCamera;  // in camera mode, the camera object it is shown through
    float planeDistance = 100.0f;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution = kDefaultReferenceResolution;
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;

    // Screen pixels per canvas unit on the current screen.
    float scaleFactor() const;
    // The canvas in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    bool isRootCanvas() const;

    static float ScaleFactorFor(Vec2 screenSize, Vec2 referenceResolution, float match);
    // The outermost canvas at or above `object`, or null.
    static Canvas* RootOf(const GameObject& object);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
