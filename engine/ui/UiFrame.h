#pragma once

#include "engine/core/Types.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine {

class GameObject;

// Where a UI element sits: a 2D placement (origin at the element's pivot, and its two
// local axes, which carry the scale and rotation of it and its parents) and its rect in
// its own units around the pivot. One frame per element, composed from the canvas down.
struct UiFrame {
    Vec2 origin{0.0f};
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};
    Rect rect;

    // The canvas itself: `size` canvas units, `unit` output units (screen pixels) each, the
    // bottom-left corner at the origin.
    static UiFrame Root(Vec2 size, float unit);

    // The frame of `child` (a direct child): by its RectTransform, or, for a plain object, a
    // container over the whole parent rect moved and scaled by its transform.
    UiFrame Child(const GameObject& child) const;

    Vec2 ToOutput(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
    // False when the frame is squashed flat (a zero scale), which nothing can hit.
    bool ToLocal(Vec2 output, Vec2* local) const;
    bool Contains(Vec2 output) const;
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> Corners() const;
    Rect Bounds() const;  // axis-aligned around the corners
    Vec2 Center() const { return ToOutput(rect.center()); }
    float RotationDegrees() const;
};

}  // namespace engine
