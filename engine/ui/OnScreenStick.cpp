/*
 * Turns the position of one owning finger into a capped offset and moves the handle to match. The
 * press claims the stick and already deflects it if off centre; drags update it, and lifting or
 * disabling resets it.
 */
#include "engine/ui/OnScreenStick.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void OnScreenStick::Recenter() {
    // With no owner, later drags of a finger still down fail the id check in OnDrag().
    pointerId_ = -1;
    value_ = Vec2(0.0f);
    if (RectTransform* h = handle.Get())
        h->SetAnchoredPosition(Vec2(0.0f));
}

void OnScreenStick::Follow(const PointerEventData& data) {
    const RectTransform* area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || movementRange <= 0.0f || !area->ScreenToLocal(data.position, &local))
        return;
    Vec2 offset = (local - area->rect().center()) / movementRange;
    // Scales the length to 1 and keeps the direction: at range 100, a finger 150 units right gives
    // 1.5, capped to 1, and the handle stops at 100.
    if (const float length = glm::length(offset); length > 1.0f)
        offset /= length;
    value_ = offset;
    if (RectTransform* h = handle.Get())
        h->SetAnchoredPosition(offset * movementRange);
}

void OnScreenStick::OnPointerDown(PointerEventData& data) {
    if (held())
        return;  // a second finger does not steal the stick
    pointerId_ = data.pointerId;
    Follow(data);
}

void OnScreenStick::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;  // the handle follows the thumb from the first pixel
}

void OnScreenStick::OnDrag(PointerEventData& data) {
    if (data.pointerId == pointerId_)
        Follow(data);
}

void OnScreenStick::OnPointerUp(PointerEventData& data) {
    if (data.pointerId == pointerId_)
        Recenter();
}

void OnScreenStick::OnDisable() {
    Recenter();
}

}  // namespace engine
