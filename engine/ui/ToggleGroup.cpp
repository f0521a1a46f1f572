/*
 * Keeps a list of toggles and switches the others off when one reports that it is on. The calls go
 * back and forth: Toggle::Set calls NotifyToggleOn, which calls Set(false) on the others.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine {

void ToggleGroup::Register(Toggle& toggle) {
    // Registering twice leaves one entry, so SetGroup and OnEnable may both do it.
    if (std::find(toggles_.begin(), toggles_.end(), Ref<Toggle>(&toggle)) == toggles_.end())
        toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(toggles_, Ref<Toggle>(&toggle));
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Ref<Toggle>& t : toggles_)
        if (Toggle* toggle = t.Get(); toggle && toggle->isOn())
            on.push_back(toggle);
    return on;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool keep = allowSwitchOff;
    // Without this the last toggle would switch itself back on in Toggle::Set. The earlier setting
    // is restored after the loop.
    allowSwitchOff = true;
    // Loops over a copy, since a listener may register or unregister toggles and change the list
    // meanwhile.
    for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_))
        if (Toggle* toggle = t.Get())
            toggle->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (const Ref<Toggle>& t : std::vector<Ref<Toggle>>(toggles_)) {
        Toggle* other = t.Get();
        if (!other || other == &toggle || !other->isOn())
            continue;
        if (notify)
            other->SetIsOn(false);
        else
            other->SetIsOnWithoutNotify(false);
    }
}

}  // namespace engine
