/*
 * Ties the hold to the first finger that presses; other fingers change nothing until it ends.
 */
#include "engine/ui/HoldButton.h"

namespace engine {

void HoldButton::Release() {
    if (!pressed())
        return;
    // Cleared before the event, so a handler calling Release() again returns at once.
    pointerId_ = -1;
    onRelease.Invoke();
}

void HoldButton::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (pressed() || !IsInteractable())
        return;
    pointerId_ = data.pointerId;
    onPress.Invoke();
}

void HoldButton::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    if (data.pointerId == pointerId_)
        Release();
}

void HoldButton::OnDisable() {
    Selectable::OnDisable();
    Release();
}

}  // namespace engine
