/*
 * Places a UI element and works out where it lies. The anchored position is kept in the
 * transform's local x and y, the rest of the layout in this component's fields. The geometry
 * queries go through FrameIn(), which walks the parents anew on each call, at scale 1 for canvas
 * units or at the canvas's scale for screen pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine {

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform().localPosition();
    return Vec2(p.x, p.y);
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    const Vec3 p = transform().localPosition();
    // Keeps z, which anchored positions do not carry.
    transform().SetLocalPosition(Vec3(position, p.z));
}

void RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(Vec2 offsetMin, Vec2 offsetMax) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // Offsets (10, 20) and (-30, -40) give a sizeDelta of (-40, -60) and a position of (-10, -10).
    sizeDelta = offsetMax - offsetMin;
    SetAnchoredPosition((offsetMin + offsetMax) * 0.5f);
}

Rect RectTransform::rect() const {
    return FrameIn(1.0f).rect;
}

Canvas* RectTransform::canvas() const {
    return Canvas::RootOf(gameObject());
}

// Composes the frames from the canvas down to this element.
UiFrame RectTransform::FrameIn(float unitsPerCanvasUnit) const {
    std::vector<const GameObject*> chain;
    const Canvas* root = canvas();
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The root canvas is left out because UiFrame::Root stands for it; on the canvas's own
        // object the chain stays empty and that root frame is returned.
        if (root && &t->gameObject() == &root->gameObject())
            break;
        chain.push_back(&t->gameObject());
    }
    const Vec2 size = root ? root->size() : Canvas::kDefaultReferenceResolution;
    UiFrame frame = UiFrame::Root(size, unitsPerCanvasUnit);
    // The chain was gathered child first, so it is applied backwards, each frame building on its
    // parent's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        frame = frame.Child(**it);
    return frame;
}

Rect RectTransform::WorldRect() const {
    return FrameIn(1.0f).Bounds();
}

UiFrame RectTransform::ScreenFrame() const {
    const Canvas* root = canvas();
    return FrameIn(root ? root->scaleFactor() : 1.0f);
}

Rect RectTransform::ScreenRect() const {
    return ScreenFrame().Bounds();
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    return ScreenFrame().Corners();
}

bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2* local) const {
    return ScreenFrame().ToLocal(screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    return ScreenFrame().Contains(screenPoint);
}

}  // namespace engine
