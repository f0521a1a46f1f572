/*
 * Runs the follow view and the gauges once per LateUpdate, gauges first, so they refresh even in a
 * frame that snaps. The rig is placed from heading_ and height_, smoothed copies of the target's
 * heading and height, not from the target's rotation directly. Snap fills those copies outright
 * and LateUpdate eases them; both end in Place, which turns them into a position and a look
 * direction.
 */
#include "kit/motorbike/BikeCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "kit/motorbike/FollowedBike.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

void BikeCamera::Awake() {
    if (!cam)
        cam = gameObject().GetComponentInChildren<engine::Camera>(true);
}

engine::GameObject* BikeCamera::nitroEffect() const {
    engine::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    return first ? &first->gameObject() : nullptr;
}

FollowedBike* BikeCamera::Bike() const {
    engine::Transform* t = target.Get();
    return t ? t->gameObject().GetComponentInParent<FollowedBike>() : nullptr;
}

void BikeCamera::Nitro() {
    if (FollowedBike* bike = Bike())
        bike->ActivateNitro();
}

void BikeCamera::SetView(float newDistance, float newHeight, float newAngle) {
    distance = newDistance;
    height = newHeight;
    Angle = newAngle;
}

// The neutral flag counts only at gear 0 or below: 0 with neutral gives "N", 0 without gives "R",
// and 3 gives "3" either way.
std::string BikeCamera::GearLabel(int gear, bool neutral) {
    if (gear <= 0)
        return neutral ? "N" : "R";
    return std::to_string(gear);
}

void BikeCamera::Place(float heading, float y, float dt) {
    const engine::Transform& t = *target.Get();
    Vec3 look = t.position();
    look.y = y + height;
    // Despite its name, this is the direction the camera looks in. The rig goes the opposite way
    // from the look point, so the boom is given -back.
    const Vec3 back = math::Euler(Angle, heading, 0.0f) * math::kForward;
    const float reach = boom.Update(engine(), look, -back, distance, dt, &t);
    transform().SetPosition(look - back * reach);
    transform().LookAt(look);
}

void BikeCamera::Snap() {
    engine::Transform* t = target.Get();
    if (!t)
        return;
    followed_ = t->handle();
    heading_ = math::Heading(t->forward());
    height_ = t->position().y;
    boom.Reset();
    Place(heading_, height_, 0.0f);
}

void BikeCamera::LateUpdate() {
    UpdateGauges();
    engine::Transform* t = target.Get();
    if (!t)
        return;
    // A new target is snapped to, because easing from the old target's heading and height would
    // sweep the view across the scene.
    if (t->handle() != followed_) {
        Snap();
        return;
    }
    const float dt = time().deltaTime;
    // The damping times dt is the share of the remaining gap closed this frame: 3 at 0.02 s closes
    // 6% of it. LerpAngle is used because headings wrap round.
    heading_ = math::LerpAngle(heading_, math::Heading(t->forward()), rotationDamping * dt);
    height_ = math::Lerp(height_, t->position().y, heightDamping * dt);
    Place(heading_, height_, dt);
}

void BikeCamera::UpdateGauges() {
    FollowedBike* bike = Bike();
    if (!bike)
        return;
    gaugeSpeed = bike->GaugeSpeed();
    gaugeRPM = bike->GaugeRPM();
    gaugeGear = GearLabel(bike->GaugeGear(), bike->GaugeNeutral());
    if (engine::Text* text = speedText.Get())
        text->SetText(std::to_string(static_cast<int>(std::lround(std::abs(gaugeSpeed)))));
    if (engine::Text* text = gearText.Get())
        text->SetText(gaugeGear);
    if (engine::Transform* needle = rpmNeedle.Get()) {
        // At 3000 of 6000 RPM f is 0.5, which puts the needle at 0 degrees, midway between 120 and
        // -120. A maxRPM of zero would divide by zero, so the needle rests at needleMinAngle
        // instead.
        const float f = maxRPM > 0.0f ? math::Clamp01(gaugeRPM / maxRPM) : 0.0f;
        needle->SetLocalEulerAngles(
            Vec3(0.0f, 0.0f, math::Lerp(needleMinAngle, needleMaxAngle, f)));
    }
}

}  // namespace kit
