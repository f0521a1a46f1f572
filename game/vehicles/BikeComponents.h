#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Async.h"
#include "engine/time/Task.h"

#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

namespace citydrive {

class BikeControl;

// The rider's seat on a motorbike or the bicycle: keeps the rider model on the seat, gives
// the follow camera this bike's framing, and lets the rider fall off as a ragdoll once
// `driving` is cleared.
class BikeComponents : public engine::Behaviour {
  public:
    struct CameraViewSetting {
        std::vector<engine::Ref<engine::Transform>> cameraViews;
        float distance = 5.0f;
        float height = 1.0f;
        float Angle = 20.0f;
    };

    engine::Ref<engine::Transform> handleTrigger;
    engine::Ref<engine::Transform> sitPoint;
    engine::Ref<engine::Transform> driver;           // the rider model pinned to the seat
    engine::Ref<engine::Transform> DriverTransform;  // where the rider steps off
    std::vector<engine::ClipRef> deathSoundClips;
    bool driving = true;
    CameraViewSetting cameraViewSetting;
    bool isNotShowRewardedForSit = false;  // mounted without a rewarded video

    void GetInForBike() {}

  protected:
    void Start() override;
    void Update() override;

  private:
    void ThrowRider(engine::Transform& rider);
};

// Parks a two-wheeler when the player gets off: stands it upright, lets it settle, and
// freezes it once it is on the ground, showing the cone that invites the player back.
class BikeCheckonGround : public engine::Behaviour {
  public:
    engine::Ref<engine::Rigidbody> Rb;
    engine::Ref<BikeControl> controller;  // the bike's drive model
    bool Grounded = false;
    float groundCheckDistance = 1.1f;
    engine::Ref<engine::GameObject> ConeEffect;
    engine::Ref<engine::GameObject> BikeEnterTrigger;
    uint32_t LayerMask = engine::PhysicsWorld::kDefaultRaycastLayers;
    // The ridden bike's visual body; taken from the drive model of the bike being mounted.
    engine::Ref<engine::Transform> BikeMainBody;

    // Getting off; continues on the main thread after its real-time wait.
    void CheckForGrounded();
    engine::Task CheckisGrounded();

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    engine::Async CheckForGroundedTask();
    void StandUpright();
    engine::RaycastHit hit_;
};

}  // namespace citydrive
