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

    // The event to listen to while enabled: a static one (the screens' panel-appear event),
    // or one that belongs to `eventOwner` (a button's onClick), which is then only touched
    // while that object lives. Changing it while enabled moves the listener.
    void ListenTo(engine::UiEvent<>* event, const engine::Object* eventOwner = nullptr);
    // The event listened to; null once its owner is gone.
    engine::UiEvent<>* listenedEvent() const;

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
    bool owned_ = false;         // the event belongs to an object...
    engine::Handle eventOwner_;  // ...this one
    engine::UiEvent<>::ListenerId listener_ = 0;
};

}  // namespace kit
