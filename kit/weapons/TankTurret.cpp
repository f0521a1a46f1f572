/*
 * Turns an aim point into a yaw and a pitch, moves the stored angles towards them at limited rates
 * and writes them to the transforms. `yaw_` and `pitch_` hold the state; Pose applies them on top
 * of the rest rotations, which Awake must have recorded first.
 */
#include "kit/weapons/TankTurret.h"
#include "engine/core/Inspectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "kit/weapons/WeaponLauncher.h"

#include <cmath>

namespace kit {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

void TankTurret::Awake() {
    if (!launcher)
        launcher = GetComponentInChildren<WeaponLauncher>(true);
    if (WeaponLauncher* l = launcher.Get())
        l->turret = this;
    restTurret_ = transform().localRotation();
    if (engine::Transform* g = gun.Get())
        restGun_ = g->localRotation();
}

std::optional<Vec3> TankTurret::Aim() const {
    if (aimPoint_)
        return aimPoint_;
    // Without a camera the launcher's aim point lies along its own muzzle, so the turret would
    // chase its own barrel; no aim leaves it still.
    if (const WeaponLauncher* l = launcher.Get(); l && l->aimCamera)
        return l->AimPoint();
    return std::nullopt;
}

Vec2 TankTurret::AnglesFor(Vec3 point) const {
    // The yaw in the hull's frame (the turret's rest pose), so a tilted hull turns it about its
    // own deck.
    const engine::Transform* hull = transform().parent();
    const engine::Quat hullRotation =
        (hull ? hull->rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)) * restTurret_;
    const Vec3 local = math::Inverse(hullRotation) * (point - transform().position());
    float yaw = math::Heading(local, yaw_);
    const float limit = math::Clamp(yawLimit, 0.0f, 180.0f);
    if (limit < 180.0f)
        yaw = math::Clamp(yaw, -limit, limit);
    // The pitch from the gun's pivot, in the turret's frame once it has turned that way.
    const engine::Transform* g = gun.Get();
    const Vec3 from = g ? g->position() : transform().position();
    const Vec3 turned = math::Inverse(hullRotation * math::Euler(0.0f, yaw, 0.0f)) * (point - from);
    const float ground = std::sqrt(turned.x * turned.x + turned.z * turned.z);
    // A point 10 m ahead and 2 m up gives about 11.3 degrees; 5 m up gives 26.6, cut to the
    // default maximum of 15. A point on the pivot has no direction, so the present pitch stays.
    float pitch = ground > 1e-4f || std::abs(turned.y) > 1e-4f
                      ? std::atan2(turned.y, ground) * math::kRad2Deg
                      : pitch_;
    pitch = math::Clamp(pitch, minPitch, maxPitch);
    return Vec2(yaw, pitch);
}

void TankTurret::Update() {
    const std::optional<Vec3> aim = Aim();
    if (!aim)
        return;
    const Vec2 wanted = AnglesFor(*aim);
    const float dt = time().deltaTime;
    // With a limit of 150, going from -140 to 140 takes the 280 degrees through the front, as the
    // 80 across the back lie outside the limit. A free turret takes the short way, and DeltaAngle
    // wraps the result, so 181 becomes -179.
    if (math::Clamp(yawLimit, 0.0f, 180.0f) < 180.0f)
        yaw_ = math::MoveTowards(yaw_, wanted.x, yawSpeed * dt);  // never across the back
    else
        yaw_ = math::DeltaAngle(0.0f, math::MoveTowardsAngle(yaw_, wanted.x, yawSpeed * dt));
    pitch_ = math::MoveTowards(pitch_, wanted.y, pitchSpeed * dt);
    Pose();
}

void TankTurret::Pose() {
    transform().SetLocalRotation(restTurret_ * math::Euler(0.0f, yaw_, 0.0f));
    // Pitch counts up as positive, which is a negative turn about the x axis here.
    if (engine::Transform* g = gun.Get())
        g->SetLocalRotation(restGun_ * math::Euler(-pitch_, 0.0f, 0.0f));
}

const engine::InspectableType* TankTurret::inspectable() const {
    // Static, so the table is built once and the returned pointer stays valid.
    static const engine::InspectableType type{
        "TankTurret",
        {engine::Field<TankTurret>("enabled", [](const TankTurret& c) { return c.enabled(); }),
         engine::Field<TankTurret>("yaw", [](const TankTurret& c) { return c.yaw(); }),
         engine::Field<TankTurret>("pitch", [](const TankTurret& c) { return c.pitch(); })}};
    return &type;
}

}  // namespace kit
