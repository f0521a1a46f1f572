/*
 * Composes the placement of UI elements from the canvas down and converts points between an
 * element's own units and the output. Root makes the canvas frame, and Child derives each further
 * frame from its parent's, so scale and rotation accumulate in the two axes. Hit tests go the
 * other way, through ToLocal.
 */
#include "engine/ui/UiFrame.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiFrame UiFrame::Root(Vec2 size, float unit) {
    UiFrame f;
    f.axisX = Vec2(unit, 0.0f);
    f.axisY = Vec2(0.0f, unit);
    f.rect = Rect{0.0f, 0.0f, size.x, size.y};
    return f;
}

UiFrame UiFrame::Child(const GameObject& child) const {
    const Transform& t = child.transform();
    const Vec3 scale = t.localScale();
    const float radians = t.localEulerAngles().z * math::kDeg2Rad;
    const float c = std::cos(radians), s = std::sin(radians);

    UiFrame f;
    Vec2 pivotInParent;
    if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
        // On a 1920x1080 parent with its origin at the bottom left, anchors and pivot of 0.5,
        // sizeDelta (320, 100) and anchored position (0, -200) put the pivot at (960, 340) and
        // give the rect (-160, -50, 320, 100).
        const Vec2 anchorLo = rect.min() + rect.size() * rt->anchorMin;
        const Vec2 anchorHi = rect.min() + rect.size() * rt->anchorMax;
        const Vec2 size = anchorHi - anchorLo + rt->sizeDelta;
        pivotInParent = anchorLo + (anchorHi - anchorLo) * rt->pivot + rt->anchoredPosition();
        f.rect = Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    } else {
        const Vec3 p = t.localPosition();
        pivotInParent = Vec2(p.x, p.y);
        f.rect = rect;
    }
    f.origin = ToOutput(pivotInParent);
    // The parent's axes are turned first and scaled afterwards, so the scale acts along the
    // element's own directions.
    f.axisX = (axisX * c + axisY * s) * scale.x;
    f.axisY = (axisX * -s + axisY * c) * scale.y;
    return f;
}

bool UiFrame::ToLocal(Vec2 output, Vec2* local) const {
    const float det = axisX.x * axisY.y - axisY.x * axisX.y;
    // The determinant is the area the two axes span. Near zero the division below would blow up,
    // so `local` is left unwritten.
    if (std::abs(det) < 1e-12f)
        return false;
    const Vec2 d = output - origin;
    *local = Vec2((d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det);
    return true;
}

bool UiFrame::Contains(Vec2 output) const {
    Vec2 local;
    if (!ToLocal(output, &local))
        return false;
    // Hit-test in the element's own rect; with a negative size nothing is inside.
    return rect.width > 0.0f && rect.height > 0.0f && rect.Contains(local);
}

std::array<Vec2, 4> UiFrame::Corners() const {
    const Vec2 lo = rect.min(), hi = rect.max();
    return {ToOutput(lo), ToOutput({lo.x, hi.y}), ToOutput(hi), ToOutput({hi.x, lo.y})};
}

Rect UiFrame::Bounds() const {
    const auto corners = Corners();
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::FromMinMax(lo, hi);
}

// Read from the x axis alone, so a negative x scale shows up as a half turn.
float UiFrame::RotationDegrees() const {
    return std::atan2(axisX.y, axisX.x) * math::kRad2Deg;
}

}  // namespace engine
