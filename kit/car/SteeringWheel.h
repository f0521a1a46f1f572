#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace kit {

// The on-screen steering wheel: the finger that presses it turns it by going round its
// centre, up to maximumSteeringAngle either way; let go, it turns back to the middle. Its
// object needs a graphic that takes touches (an Image) and turns with the wheel.
class SteeringWheel : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IInitializePotentialDragHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
  public:
    float maximumSteeringAngle = 200.0f;  // degrees of wheel for full lock
    float releaseSpeed = 600.0f;          // degrees per second back to the middle

    // -1 (full left) .. 1 (full right).
    float value() const { return angle_ / maximumSteeringAngle; }
    float angle() const { return angle_; }  // degrees, positive clockwise (right)
    bool held() const { return pointerId_ >= 0; }
    // Lets go at once; the finger has to lift and press again.
    void Release();

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnInitializePotentialDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    bool PointerAngle(engine::Vec2 screenPoint, float& degrees) const;
    void ShowAngle();

    int pointerId_ = -1;
    float angle_ = 0.0f;
    float lastPointerAngle_ = 0.0f;
    bool hasPointerAngle_ = false;
};

}  // namespace kit
