#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiFrame.h"

#include <array>

namespace engine {

class Canvas;

// The 2D layout of a UI element, beside its Transform. The anchors pick a part of the
// parent's rect (0..1 each way); the pivot is the point of the element that the anchored
// position places, relative to the anchors' reference point; sizeDelta is the size beyond
// the anchors' span. The anchored position lives in the Transform's local x and y, and the
// scale and z rotation are the Transform's too, so moving or scaling the object moves or
// scales the element.
//
// Rects come in two units: canvas units (reference-canvas pixels: a 1920x1080 layout on any
// screen) and screen pixels. Both are y-up with the origin at the bottom-left corner.
class RectTransform final : public Component {
  public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // Anchors and size in one go: a fixed-size element at `position` from the anchor point.
    void Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = Vec2(0.5f));
    // Stretched over the parent, inset by `offsetMin` (bottom-left) and `offsetMax`
    // (top-right, usually negative or zero).
    void Stretch(Vec2 offsetMin = Vec2(0.0f), Vec2 offsetMax = Vec2(0.0f));

    // The rect in its own units around the pivot (its size, before any scale).
    Rect rect() const;
    // The canvas this element is drawn on (the outermost one above it), or null.
    Canvas* canvas() const;
    // Axis-aligned bounds in canvas units and in screen pixels.
    Rect WorldRect() const;
    Rect ScreenRect() const;
    std::array<Vec2, 4> ScreenCorners() const;
    // Its placement in screen pixels (see UiFrame).
    UiFrame ScreenFrame() const;
    // A screen point in the element's own units around its pivot; false when it is squashed.
    bool ScreenToLocal(Vec2 screenPoint, Vec2* local) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

  private:
    UiFrame FrameIn(float unitsPerCanvasUnit) const;
};

}  // namespace engine
