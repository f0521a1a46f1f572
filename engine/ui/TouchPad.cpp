/*
 * Records drag movement together with the frame it belongs to, and reports drag start and end.
 */
#include "engine/ui/TouchPad.h"

#include "engine/core/Engine.h"

namespace engine {

Vec2 TouchPad::delta() const {
    return deltaFrame_ == engine().time().frameCount ? delta_ : Vec2(0.0f);
}

void TouchPad::OnBeginDrag(PointerEventData&) {
    dragging_ = true;
    onDragStateChanged.Invoke(true);
}

void TouchPad::OnDrag(PointerEventData& data) {
    const int64_t frame = engine().time().frameCount;
    // Several drag events in one frame add up, (3, 0) and (2, 1) giving (5, 1); the first in a new
    // frame starts from zero.
    delta_ = (deltaFrame_ == frame ? delta_ : Vec2(0.0f)) + data.delta;
    deltaFrame_ = frame;
}

void TouchPad::OnEndDrag(PointerEventData&) {
    // OnDisable may have reported the end already, so it is not reported twice.
    if (!dragging_)
        return;
    dragging_ = false;
    onDragStateChanged.Invoke(false);
}

void TouchPad::OnDisable() {
    if (dragging_) {
        dragging_ = false;
        onDragStateChanged.Invoke(false);
    }
}

}  // namespace engine
