#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/ui/UiEvent.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class Collider;
class Rigidbody;
}  // namespace engine

namespace kit {

// The rider on a two-wheeler: the riding pose (with the speed pose blended in while the
// nitro runs) and the ragdoll the rider turns into on a fall. The ragdoll parts are rigid
// bodies and colliders under the rider, kinematic and switched off while seated; a fall makes
// them dynamic, carrying the bike's velocity, and sets `crash`. ResetRider seats the rider
// again. The drive model listens on onCrash / onReset for its own crash handling.
class BikeRider : public engine::Behaviour {
  public:
    bool crash = false;
    // Set while the nitro runs; speedPoseBlend follows it at poseBlendSpeed per second and is
    // written to the animator's float parameter of that name.
    bool speedPose = false;
    float speedPoseBlend = 0.0f;
    float poseBlendSpeed = 4.0f;
    engine::Ref<engine::Animator> animator;  // this object's, when unset
    std::string speedPoseParameter = "SpeedPose";

    // Every rigid body and collider under the rider when left empty.
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies;
    std::vector<engine::Ref<engine::Collider>> ragdollColliders;
    engine::Ref<engine::Rigidbody> vehicle;  // the nearest body above the rider, when unset
    // The rider falls when the vehicle leans further than this from upright, degrees (0: only
    // Crash() throws the rider off).
    float fallAngle = 0.0f;

    engine::UiEvent<> onCrash;
    engine::UiEvent<> onReset;

    // The rider falls off: ragdoll on, `crash` set, onCrash raised. Once per fall.
    void Crash();
    // The rider is back on the seat: ragdoll off and its parts back where they were.
    void ResetRider();
    // Dynamic ragdoll parts with colliders on (true) or kinematic ones with colliders off.
    void SetRagdoll(bool on);
    bool ragdollActive() const { return ragdollOn_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    struct RestPose {
        engine::Ref<engine::Transform> part;
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    std::vector<RestPose> rest_;
    bool ragdollOn_ = false;
};

}  // namespace kit
