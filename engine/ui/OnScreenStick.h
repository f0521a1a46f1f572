#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class RectTransform;

// The on-screen thumb stick: a finger pressed on its rect drags the handle up to
// movementRange canvas units from the centre, and the stick reads that offset as two axes
// of -1..1 (the length capped at 1). It follows the one finger that pressed it; lifting the
// finger, or Recenter(), puts it back in the middle. After a Recenter the finger has to lift
// and press again to take the stick.
class OnScreenStick : public Behaviour,
                      public IPointerDownHandler,
                      public IInitializePotentialDragHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
  public:
    float movementRange = 100.0f;
    Ref<RectTransform> handle;

    Vec2 value() const { return value_; }
    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    bool held() const { return pointerId_ >= 0; }
    void Recenter();

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    void Follow(const PointerEventData& data);

    int pointerId_ = -1;
    Vec2 value_{0.0f};
};

}  // namespace engine
