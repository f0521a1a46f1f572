#include "kit/character/StickRecenter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OnScreenStick.h"

namespace kit {

void StickRecenter::Awake() {
    if (!stick)
        stick = GetComponent<engine::OnScreenStick>();
}

void StickRecenter::ListenTo(engine::UiEvent<>* event) {
    if (event == event_)
        return;
    Unsubscribe();
    event_ = event;
    if (isActiveAndEnabled())
        Subscribe();
}

void StickRecenter::Recenter() {
    if (engine::OnScreenStick* s = stick.Get())
        s->Recenter();
}

void StickRecenter::OnEnable() {
    Subscribe();
}

void StickRecenter::OnDisable() {
    Unsubscribe();
}

void StickRecenter::Subscribe() {
    if (!event_ || listener_ != 0)
        return;
    // Owned by this component, so a listener left behind is dropped once it is destroyed.
    listener_ = event_->AddListener([this] { Recenter(); }, this);
}

void StickRecenter::Unsubscribe() {
    if (event_ && listener_ != 0)
        event_->RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace kit
