#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelFrictionCurve.h"

namespace engine {
class Transform;
class WheelCollider;
}  // namespace engine

namespace kit {

class CarSkidMarks;

// One wheel of a car, beside the WheelCollider on the same object: it poses the visible tyre
// from the collider every frame (steering, spin, suspension travel and camber) and lays skid
// marks while the tyre slides. The car's controller drives the collider; disabling this
// component only stops the look and the marks.
class CarWheel : public engine::Behaviour {
  public:
    // The visible tyre. Its pose is set in world space each frame.
    engine::Ref<engine::Transform> wheelModel;
    // Degrees, the top leaning outwards; the controller writes its front or rear value here.
    float camber = 0.0f;
    // Slip beyond which the tyre counts as skidding: forward slip ratio and slip angle in
    // radians (about 15 degrees). Below 1 m/s nothing skids.
    float skidForwardSlip = 0.5f;
    float skidSidewaysSlip = 0.26f;
    // The skid-mark manager; found in the scene on the wheel's first skid when empty.
    engine::Ref<CarSkidMarks> skidMarks;

    engine::WheelCollider* wheelCollider() const { return collider_.Get(); }
    bool isSkidding() const { return skidding_; }
    // Scales the sideways grip (the hand brake lets the rear wheels slide).
    void SetSidewaysGrip(float factor);

  protected:
    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void EndTrail();
    void FindSkidMarks();
    bool OnRightSide() const;

    engine::Ref<engine::WheelCollider> collider_;
    engine::WheelFrictionCurve baseSideways_;
    float grip_ = 1.0f;
    bool skidding_ = false;
    bool searchedSkidMarks_ = false;
    int lastSkid_ = -1;
};

}  // namespace kit
