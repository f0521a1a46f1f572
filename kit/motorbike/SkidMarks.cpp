/*
 * Tests one wheel's ground contact and slip each LateUpdate and extends its trail. last_ hands the
 * index of the previous piece to the next AddSkidMark call, and -1 starts a new trail.
 */
#include "kit/motorbike/SkidMarks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarSkidMarks.h"

#include <cmath>

namespace kit {

void SkidMarks::Awake() {
    if (!wheel)
        wheel = GetComponent<engine::WheelCollider>();
}

void SkidMarks::LateUpdate() {
    engine::WheelCollider* w = wheel.Get();
    engine::WheelHit hit;
    skidding_ = w && w->isActiveAndEnabled() && w->GetGroundHit(hit) &&
                (std::abs(hit.forwardSlip) > minForwardSlip ||
                 std::abs(hit.sidewaysSlip) > minSidewaysSlip);
    if (!skidding_) {
        last_ = -1;
        return;
    }
    // The scene is searched once at most, even if nothing is found, so a strip created later has
    // to be assigned to `strip`.
    if (!strip && !searched_) {
        strip = engine().FindObjectOfType<CarSkidMarks>();
        searched_ = true;
    }
    if (CarSkidMarks* marks = strip.Get())
        last_ = marks->AddSkidMark(hit.point, hit.normal, last_);
}

void SkidMarks::OnDisable() {
    last_ = -1;
    skidding_ = false;
}

}  // namespace kit
