#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>

namespace engine {
class OnScreenStick;
}

namespace kit {

// Lets the on-foot stick go when the screens say so: whenever a panel or popup takes the
// screen, the stick returns to the middle and the finger has to lift and press again. Sits on
// the stick's object; the screens either call Recenter() or name the event to listen to,
// which is listened to only while this component is enabled.
class StickRecenter : public engine::Behaviour {
  public:
    // The stick to let go; the one on this object when left empty.
    engine::Ref<engine::OnScreenStick> stick;

    // The event to listen to while enabled. It must outlive this component (the screens'
    // panel-appear event is a static one). Changing it while enabled moves the listener.
    void ListenTo(engine::UiEvent<>* event);
    engine::UiEvent<>* listenedEvent() const { return event_; }

    // The hook: puts the stick back in the middle.
    void Recenter();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Subscribe();
    void Unsubscribe();

    engine::UiEvent<>* event_ = nullptr;
    engine::UiEvent<>::ListenerId listener_ = 0;
};

}  // namespace kit
