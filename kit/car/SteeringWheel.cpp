#include "kit/car/SteeringWheel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace math = engine::math;

namespace {
// Nearer the centre than this (screen pixels) the finger's angle is too jumpy to follow.
constexpr float kDeadCentre = 4.0f;
}  // namespace

bool SteeringWheel::PointerAngle(engine::Vec2 screenPoint, float& degrees) const {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect)
        return false;
    const engine::Vec2 d = screenPoint - rect->ScreenRect().center();
    if (glm::length(d) < kDeadCentre)
        return false;
    degrees = std::atan2(d.y, d.x) * math::kRad2Deg;
    return true;
}

void SteeringWheel::OnPointerDown(engine::PointerEventData& data) {
    if (held())
        return;
    pointerId_ = data.pointerId;
    hasPointerAngle_ = PointerAngle(data.position, lastPointerAngle_);
}

void SteeringWheel::OnInitializePotentialDrag(engine::PointerEventData& data) {
    data.useDragThreshold = false;  // the wheel turns with the first pixel
}

void SteeringWheel::OnDrag(engine::PointerEventData& data) {
    if (data.pointerId != pointerId_)
        return;
    float degrees = 0.0f;
    if (!PointerAngle(data.position, degrees))
        return;
    if (hasPointerAngle_) {
        // Screen angles grow anticlockwise; the wheel's angle grows clockwise (to the right).
        angle_ -= math::DeltaAngle(lastPointerAngle_, degrees);
        angle_ = std::clamp(angle_, -maximumSteeringAngle, maximumSteeringAngle);
        ShowAngle();
    }
    lastPointerAngle_ = degrees;
    hasPointerAngle_ = true;
}

void SteeringWheel::OnPointerUp(engine::PointerEventData& data) {
    if (data.pointerId == pointerId_)
        Release();
}

void SteeringWheel::Release() {
    pointerId_ = -1;
    hasPointerAngle_ = false;
}

void SteeringWheel::OnDisable() {
    Release();
    angle_ = 0.0f;
    ShowAngle();
}

void SteeringWheel::Update() {
    if (held() || angle_ == 0.0f)
        return;
    // Real time: the wheel springs back even while the game clock is slowed.
    angle_ = math::MoveTowards(angle_, 0.0f, releaseSpeed * time().unscaledDeltaTime);
    ShowAngle();
}

void SteeringWheel::ShowAngle() {
    transform().SetLocalRotation(math::AngleAxis(-angle_, math::kForward));
}

}  // namespace kit
