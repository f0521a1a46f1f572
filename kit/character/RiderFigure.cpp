#include "kit/character/RiderFigure.h"

#include "kit/character/HumanoidFigure.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// The body's measures (unscaled, metres), as HumanoidFigure builds it.
constexpr float kHipOffsetY = -0.06f;  // the legs' joints under the hips' joint
constexpr float kHipOffsetX = 0.1f;
constexpr float kTorsoOffsetY = 0.02f;
constexpr float kShoulderY = 0.5f;
constexpr float kShoulderX = 0.26f;
constexpr float kThigh = 0.44f, kShin = 0.44f;        // knee to the ball of the foot
constexpr float kUpperArm = 0.29f, kForearm = 0.28f;  // elbow to the palm

}  // namespace

RiderFigure::Reach RiderFigure::ReachFor(float forward, float down, float upper, float lower,
                                         bool bendBack) {
    const float reach = upper + lower;
    const float d = std::clamp(std::sqrt(forward * forward + down * down),
                               std::abs(upper - lower) + 1e-3f, reach - 1e-4f);
    // The angle at the joint between the target and the upper part, and the fold between the
    // parts, by the law of cosines.
    const float atJoint = std::acos(
        std::clamp((upper * upper + d * d - lower * lower) / (2.0f * upper * d), -1.0f, 1.0f));
    const float between = std::acos(
        std::clamp((upper * upper + lower * lower - d * d) / (2.0f * upper * lower), -1.0f, 1.0f));
    const float toTarget = std::atan2(forward, down);
    Reach r;
    // A knee folds back, so the thigh swings past the target; an elbow folds forward.
    r.swing = (toTarget + (bendBack ? atJoint : -atJoint)) * math::kRad2Deg;
    r.bend = (3.14159265f - between) * math::kRad2Deg;
    return r;
}

void RiderFigure::Awake() {
    if (!figure)
        figure = GetComponent<HumanoidFigure>();
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void RiderFigure::Seat(HumanoidPose& p) const {
    const HumanoidFigure& f = *figure;
    const float scale = f.scale();
    const float hips = f.hipsHeight() / scale;
    p.torsoPitch = lean;
    // Targets in the body's own (unscaled) frame.
    const auto local = [&](const engine::Transform& t) {
        return transform().InverseTransformPoint(t.position()) / scale;
    };
    const Quat torsoTurn = glm::angleAxis(lean * math::kDeg2Rad, math::kRight);
    const Vec3 torsoAt(0.0f, hips + kTorsoOffsetY, 0.0f);
    for (size_t s = 0; s < 2; ++s) {
        const float side = s == 0 ? -1.0f : 1.0f;
        if (const engine::Transform* foot = feet[s].Get()) {
            const Vec3 d = local(*foot) - Vec3(side * kHipOffsetX, hips + kHipOffsetY, 0.0f);
            const float down = std::sqrt(d.x * d.x + d.y * d.y);
            const Reach leg = ReachFor(d.z, down, kThigh, kShin, true);
            p.legSwing[s] = leg.swing;
            p.kneeBend[s] = leg.bend;
        }
        if (const engine::Transform* grip = grips[s].Get()) {
            // In the leaning torso's frame, from the shoulder.
            const Vec3 d = glm::inverse(torsoTurn) * (local(*grip) - torsoAt) -
                           Vec3(side * kShoulderX, kShoulderY, 0.0f);
            const float out = d.x * side;
            const float down =
                std::sqrt(std::max(0.0f, d.y * d.y + out * out)) * (d.y > 0.0f ? -1.0f : 1.0f);
            p.armSpread[s] = std::atan2(out, std::abs(d.y) + 1e-3f) * math::kRad2Deg;
            const Reach arm = ReachFor(d.z, down, kUpperArm, kForearm, false);
            p.armSwing[s] = arm.swing;
            p.elbowBend[s] = arm.bend;
        }
    }
    p.headPitch = -lean * 0.6f;  // eyes up the road
}

void RiderFigure::LateUpdate() {
    HumanoidFigure* f = figure.Get();
    if (!f)
        return;
    const engine::Rigidbody* body = carrier.Get();
    const bool thrown = body && !body->isKinematic();
    if (thrown != thrown_) {
        thrown_ = thrown;
        if (thrown) {
            // Carried from here on, as it stood on the seat when the fall began.
            const engine::Transform& c = body->transform();
            const Quat inverse = glm::inverse(c.rotation());
            inCarrierPosition_ = inverse * (transform().position() - c.position());
            inCarrierRotation_ = inverse * transform().rotation();
        } else {
            transform().SetLocalPosition(restPosition_);
            transform().SetLocalRotation(restRotation_);
        }
    }
    HumanoidPose pose;
    if (thrown_) {
        const engine::Transform& c = body->transform();
        transform().SetPositionAndRotation(c.position() + c.rotation() * inCarrierPosition_,
                                           c.rotation() * inCarrierRotation_);
        pose = PoseFor(humanoid::kFall, 0.0f);
    } else {
        Seat(pose);
    }
    f->SetPose(pose);
}

}  // namespace kit
