#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <vector>

namespace engine {
class LineRenderer;
class WheelCollider;
}  // namespace engine

namespace kit {

// Skid marks of one wheel: while enabled, a grounded wheel that slips past the thresholds
// lays a dark strip on the ground behind it. Each skid is one strip (a LineRenderer on an
// object of its own in the world, so it stays where it was laid); the oldest strip goes once
// there are more than maxMarks. Disabling ends the current strip. The strips belong to this
// component and go with it.
class SkidMarks : public engine::Behaviour {
  public:
    engine::Ref<engine::WheelCollider> wheel;  // this object's, when unset
    float minForwardSlip = 0.35f;              // locked or spinning tyre, -1..1
    float minSidewaysSlip = 0.2f;              // sliding tyre, radians
    float markWidth = 0.2f;
    float minSpacing = 0.25f;  // metres between the points of a strip
    int maxPointsPerMark = 120;
    int maxMarks = 30;
    engine::Color markColor = engine::Color(0.08f, 0.08f, 0.08f, 0.85f);

    // Whether the wheel slid in the last frame.
    bool skidding() const { return skidding_; }
    // The strips laid so far, oldest first.
    std::vector<engine::LineRenderer*> marks() const;

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::LineRenderer* StartMark(engine::Vec3 from);

    std::vector<engine::Ref<engine::LineRenderer>> marks_;
    engine::Ref<engine::LineRenderer> current_;
    bool skidding_ = false;
};

}  // namespace kit
