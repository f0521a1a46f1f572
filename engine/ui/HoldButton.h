#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A button that counts while it is held (the pedals): pressed from the finger's press to
// its lift, wherever the finger goes meanwhile. Release() lets go at once (a panel took
// the screen); the finger then has to lift and press again.
class HoldButton : public Selectable {
  public:
    UiEvent<> onPress;
    UiEvent<> onRelease;

    bool pressed() const { return pointerId_ >= 0; }
    void Release();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    int pointerId_ = -1;
};

}  // namespace engine
