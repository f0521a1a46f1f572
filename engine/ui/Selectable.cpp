/*
 * Keeps the interaction flags of a control and turns them into one state and one tint. Pointer and
 * selection events and the interactable switch set their flag, then call ApplyTransition, which
 * works out the state afresh and writes the target graphic's tint. LateUpdate repeats that step,
 * so changes that come with no event, such as edited colours, show as well.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
    ApplyTransition();
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Drops a press in progress, so switching back on before the release does not show Pressed
    // again.
    if (!interactable)
        pointerDown_ = false;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::At(gameObject()).interactable;
}

SelectionState Selectable::state() const {
    // The first match wins: a control that is pressed, hovered and selected at once shows Pressed.
    // Disabled hides the other flags without clearing them.
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_)
        return SelectionState::Pressed;
    if (pointerInside_)
        return SelectionState::Highlighted;
    if (selected_)
        return SelectionState::Selected;
    return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.Get();
    if (!g || transition != SelectableTransition::ColorTint)
        return;
    Color c = colors.normal;
    switch (state()) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            c = colors.highlighted;
            break;
        case SelectionState::Pressed:
            c = colors.pressed;
            break;
        case SelectionState::Selected:
            c = colors.selected;
            break;
        case SelectionState::Disabled:
            c = colors.disabled;
            break;
    }
    // The tint is overwritten, not blended, so a tint set from elsewhere lasts only until the next
    // transition.
    g->tint = c * colors.colorMultiplier;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable())
        pointerDown_ = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Clears without asking IsInteractable, so a release also counts on a control that was
    // switched off during the press.
    pointerDown_ = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyTransition();
}

void Selectable::OnSelect() {
    selected_ = true;
    ApplyTransition();
}

void Selectable::OnDeselect() {
    selected_ = false;
    ApplyTransition();
}

void Selectable::OnDisable() {
    // Clearing the flags means that enabling it again starts with no old press, hover or
    // selection.
    pointerDown_ = pointerInside_ = selected_ = false;
    if (Graphic* g = targetGraphic.Get())
        g->tint = Color(1.0f);
}

void Selectable::LateUpdate() {
    ApplyTransition();
}

}  // namespace engine
