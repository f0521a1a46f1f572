/*
 * Holds an on/off state, shows it on a check graphic and settles it with an optional group. Taps
 * and setters go through Set, which changes the state, lets the group react, updates the graphic
 * and notifies last. The toggle is registered with its group only while enabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group_.Get())
        g->Register(*this);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get())
        g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        old->Unregister(*this);
    group_ = group;
    // A toggle that is not active joins later, through OnEnable. One that is already on turns the
    // others off as it joins.
    if (group && isActiveAndEnabled()) {
        group->Register(*this);
        if (isOn_)
            group->NotifyToggleOn(*this, true);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn_;
    // The new state is stored before the group is asked, because AnyTogglesOn and the nested Set
    // calls of the other toggles read it.
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that must keep one stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    UpdateGraphic();
    // A toggle the group put back on equals its earlier state, so a refused switch-off notifies
    // nobody.
    if (notify && isOn_ != before)
        onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* check = graphic.Get())
        check->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!isOn_);
}

}  // namespace engine
