#include "kit/helicopter/HeliControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/OnScreenStick.h"
#include "kit/helicopter/HeliController.h"

namespace kit {

namespace {

bool Held(const engine::Ref<engine::HoldButton>& button) {
    const engine::HoldButton* b = button.Get();
    return b && b->isActiveAndEnabled() && b->pressed();
}

}  // namespace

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

// LateUpdate, like the car's controls: the helicopter's next physics step reads the values.
void HeliControls::OnEnable() {
    helis_.clear();
    for (HeliController* heli : engine().FindObjectsOfType<HeliController>(true))
        helis_.push_back(heli);
}

void HeliControls::LateUpdate() {
    const float l = lift(), f = forward(), t = turn();
    for (const engine::Ref<HeliController>& ref : helis_) {
        HeliController* heli = ref.Get();
        if (!heli || !heli->isActiveAndEnabled())
            continue;
        heli->liftInput = l;
        heli->forwardInput = f;
        heli->turnInput = t;
    }
}

// Every helicopter, enabled or not: the one just left may already be switched off, and it
// must not keep the input when it is flown again.
void HeliControls::OnDisable() {
    for (const engine::Ref<HeliController>& ref : helis_) {
        HeliController* heli = ref.Get();
        if (!heli)
            continue;
        heli->liftInput = 0.0f;
        heli->forwardInput = 0.0f;
        heli->turnInput = 0.0f;
    }
}

}  // namespace kit
