#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Types.h"
#include "engine/physics/PhysicsWorld.h"

#include <limits>

namespace engine {
class AudioSource;
class Camera;
class Transform;
}  // namespace engine

namespace kit {

class Rocket;
class TankTurret;

// The tank's rocket launcher. While enabled it fires while its vehicle's controls record holds
// fire (it reads no device), at most once per `coolDown` seconds of game time; Fire() does the
// same for on-screen buttons. Each
// shot builds `rocketPrefab` (a root with a Rigidbody, a collider and a Rocket) at the muzzle,
// aimed at what the aim camera looks at, and launches it with the launcher's vehicle as owner.
// On a turret (TankTurret) that is enabled, the shot goes along the muzzle instead: the turret
// turns towards the aim within its limits, and the rocket leaves the way the barrel points.
class WeaponLauncher : public engine::Behaviour {
  public:
    engine::Prefab rocketPrefab;
    engine::Ref<engine::Transform> muzzle;  // where rockets leave; this object when unset
    engine::Ref<engine::Camera> aimCamera;  // aims along its view; the muzzle's forward without
    float coolDown = 0.5f;                  // game seconds between shots
    // The behaviour whose controls record it obeys (a DrivenVehicle); the first one up the
    // parents when unset.
    engine::Ref<engine::Behaviour> vehicle;
    float aimRange = 300.0f;       // the aim point when the view hits nothing, m
    float minAimDistance = 20.0f;  // nearer than this to the muzzle, the view's hit is not aimed
                                   // at (the road a chase camera looks down on): the shot goes
                                   // level the way the camera faces
    uint32_t aimLayers = engine::PhysicsWorld::kDefaultRaycastLayers;
    engine::Ref<TankTurret> turret;              // the turret it sits on (the turret sets it)
    engine::Ref<engine::AudioSource> fireSound;  // optional

    // Fires one rocket unless the launcher is cooling down or has no rocket to fire; returns
    // the rocket, or null.
    Rocket* Fire();
    bool CanFire() const;
    // Where a shot fired now would fly to.
    engine::Vec3 AimPoint() const;

  protected:
    void Update() override;

  private:
    engine::Transform& Muzzle() const;

    double lastShot_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kit
