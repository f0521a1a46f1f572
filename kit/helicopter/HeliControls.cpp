/*
 * Reads the buttons and the stick into three axes and adds them to the driver's record through
 * AddTo, once per Drive.
 */
#include "kit/helicopter/HeliControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/OnScreenStick.h"

namespace kit {

namespace {

// An unset or inactive button counts as released, so one hidden while pressed stops lifting.
bool Held(const engine::Ref<engine::HoldButton>& button) {
    const engine::HoldButton* b = button.Get();
    return b && b->isActiveAndEnabled() && b->pressed();
}

}  // namespace

// Both buttons held cancel out to 0.
float HeliControls::lift() const {
    return (Held(upButton) ? 1.0f : 0.0f) - (Held(downButton) ? 1.0f : 0.0f);
}

float HeliControls::forward() const {
    const engine::OnScreenStick* s = stick.Get();
    return s && s->isActiveAndEnabled() ? s->vertical() : 0.0f;
}

float HeliControls::turn() const {
    const engine::OnScreenStick* s = stick.Get();
    return s && s->isActiveAndEnabled() ? s->horizontal() : 0.0f;
}

void HeliControls::AddTo(DriveControls& record) {
    DriveControls screen;
    screen.lift = lift();
    screen.forward = forward();
    screen.turn = turn();
    record.Add(screen);
}

}  // namespace kit
