#include "kit/motorbike/SkidMarks.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/math/Math.h"
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;

void SkidMarks::Awake() {
    if (!wheel)
        wheel = GetComponent<engine::WheelCollider>();
}

std::vector<engine::LineRenderer*> SkidMarks::marks() const {
    std::vector<engine::LineRenderer*> live;
    for (const auto& ref : marks_)
        if (engine::LineRenderer* line = ref.Get(); line && !line->gameObject().IsPendingDestroy())
            live.push_back(line);
    return live;
}

engine::LineRenderer* SkidMarks::StartMark(Vec3 from) {
    std::erase_if(marks_, [](const auto& ref) { return !ref; });
    while (!marks_.empty() && static_cast<int>(marks_.size()) >= std::max(1, maxMarks)) {
        engine().Destroy(&marks_.front()->gameObject());
        marks_.erase(marks_.begin());
    }
    engine::GameObject* go = engine().CreateGameObject("Skidmark");
    auto* line = go->AddComponent<engine::LineRenderer>();
    line->startWidth = line->endWidth = markWidth;
    line->startColor = line->endColor = markColor;
    line->castShadows = false;
    line->useWorldSpace = true;
    const Vec3 first[] = {from};
    line->SetPositions(first);
    marks_.emplace_back(line);
    current_ = line;
    return line;
}

void SkidMarks::LateUpdate() {
    engine::WheelCollider* w = wheel.Get();
    engine::WheelHit hit;
    skidding_ = w && w->isActiveAndEnabled() && w->GetGroundHit(hit) &&
                (std::abs(hit.forwardSlip) > minForwardSlip ||
                 std::abs(hit.sidewaysSlip) > minSidewaysSlip);
    if (!skidding_) {
        current_.Reset();
        return;
    }
    // Just above the road, so the strip does not flicker into it.
    const Vec3 point = hit.point + hit.normal * 0.02f;
    engine::LineRenderer* line = current_.Get();
    if (!line) {
        StartMark(point);
        return;
    }
    const Vec3 last = line->GetPosition(line->positionCount() - 1);
    if (engine::math::Distance(last, point) < minSpacing)
        return;
    if (line->positionCount() >= std::max(2, maxPointsPerMark))
        line = StartMark(last);  // carry on in a fresh strip from where this one stopped
    line->SetPositionCount(line->positionCount() + 1);
    line->SetPosition(line->positionCount() - 1, point);
}

void SkidMarks::OnDisable() {
    current_.Reset();
    skidding_ = false;
}

void SkidMarks::OnDestroy() {
    for (const auto& ref : marks_)
        if (engine::LineRenderer* line = ref.Get())
            engine().Destroy(&line->gameObject());
    marks_.clear();
}

}  // namespace kit
