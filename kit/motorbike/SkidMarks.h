#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class WheelCollider;
}  // namespace engine

namespace kit {

class CarSkidMarks;

// Skid marks of one wheel of a two-wheeler, laid on the scene's skid-mark strip (the same
// CarSkidMarks the car wheels lay theirs on, so there is one strip to draw and to recycle):
// while enabled, a grounded wheel that slips past the thresholds lays the next piece of its
// trail; a wheel that stops sliding, or disabling, ends the trail. Without a strip in the
// scene it lays nothing.
class SkidMarks : public engine::Behaviour {
  public:
    engine::Ref<engine::WheelCollider> wheel;  // this object's, when unset
    engine::Ref<CarSkidMarks> strip;           // the scene's, found on first use when unset
    float minForwardSlip = 0.35f;              // locked or spinning tyre, -1..1
    float minSidewaysSlip = 0.2f;              // sliding tyre, radians

    // Whether the wheel slid in the last frame.
    bool skidding() const { return skidding_; }
    // The strip's index of this trail's last piece, or -1 between trails.
    int lastMark() const { return last_; }

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    int last_ = -1;
    bool skidding_ = false;
    bool searched_ = false;
};

}  // namespace kit
