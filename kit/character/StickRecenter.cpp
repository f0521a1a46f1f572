/*
 * Ties one UI event to the recentering of an on-screen stick. Subscribing and unsubscribing both
 * reach the event through listenedEvent(), which checks the owner's handle first, so an event that
 * died with its owner is not touched.
 */
#include "kit/character/StickRecenter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/OnScreenStick.h"

namespace kit {

void StickRecenter::Awake() {
    if (!stick)
        stick = GetComponent<engine::OnScreenStick>();
}

void StickRecenter::ListenTo(engine::UiEvent<>* event, const engine::Object* eventOwner) {
    if (event != nullptr && event == listenedEvent())
        return;
    // Has to come before the fields below change, since it finds the old event through them.
    Unsubscribe();
    event_ = event;
    owned_ = eventOwner != nullptr;
    eventOwner_ = eventOwner ? eventOwner->handle() : engine::Handle{};
    if (isActiveAndEnabled())
        Subscribe();
}

engine::UiEvent<>* StickRecenter::listenedEvent() const {
    if (owned_ && !engine::ObjectDB::Resolve(eventOwner_))
        return nullptr;
    return event_;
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
    engine::UiEvent<>* event = listenedEvent();
    if (!event || listener_ != 0)
        return;
    // Owned by this component, so a listener left behind is dropped once it is destroyed.
    listener_ = event->AddListener([this] { Recenter(); }, this);
}

void StickRecenter::Unsubscribe() {
    if (engine::UiEvent<>* event = listenedEvent(); event && listener_ != 0)
        event->RemoveListener(listener_);
    // Cleared even when the owner is gone, or the stale id would make Subscribe refuse the next
    // event.
    listener_ = 0;
}

}  // namespace kit
