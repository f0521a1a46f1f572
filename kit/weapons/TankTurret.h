#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <optional>

namespace engine {
class Transform;
}

namespace kit {

class WeaponLauncher;

// The tank's turret: turns its object about the hull's up axis, and its gun (a child pivot)
// about its own right axis, towards the aim at limited rates and within limited angles. The
// aim is the launcher's (where the camera looks) or a point given with AimAt. While the turret
// is enabled the launcher fires along the gun, so a shot goes where the barrel points.
// Disabled, it stays where it was left.
class TankTurret : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;
    engine::Ref<engine::Transform> gun;    // pitches; none: the turret only turns
    engine::Ref<WeaponLauncher> launcher;  // on this object or below when unset
    float yawSpeed = 60.0f;                // degrees per second
    float pitchSpeed = 25.0f;              // degrees per second
    float yawLimit = 180.0f;  // either side of straight ahead; 180 turns all the way round
    float minPitch = -5.0f;   // degrees, up positive
    float maxPitch = 15.0f;

    // Aims at this point (in the world) instead of the launcher's aim; nullopt goes back to it.
    void AimAt(std::optional<engine::Vec3> point) { aimPoint_ = point; }
    // Where the turret is aiming now.
    std::optional<engine::Vec3> Aim() const;
    float yaw() const { return yaw_; }      // degrees from straight ahead, right positive
    float pitch() const { return pitch_; }  // degrees, up positive
    // The angles the turret would settle at for `point`, within the limits.
    engine::Vec2 AnglesFor(engine::Vec3 point) const;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Pose();

    std::optional<engine::Vec3> aimPoint_;
    engine::Quat restTurret_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat restGun_{1.0f, 0.0f, 0.0f, 0.0f};
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};

}  // namespace kit
