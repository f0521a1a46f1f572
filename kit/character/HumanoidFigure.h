#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/AnimatorController.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {
class Animator;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

// The states every person of the city can play, by the names the animator knows them by.
// Locomotion follows the float "Speed" (m/s); "Talk" (bool) holds the talk pose while
// standing; the triggers "Hit" and "Punch" play once and go back; the bool "isDead" plays the
// fall and holds the body on the ground until it is cleared. "man_talk1", "Smoking" and
// "TurnOnSpotLeftD" are reached only by playing them by name.
namespace humanoid {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kWalk = "Walk";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kTalk = "Talk";
inline constexpr std::string_view kHit = "Hit";
inline constexpr std::string_view kPunch = "Punch";
inline constexpr std::string_view kDeath = "Death";
inline constexpr std::string_view kTalkGesture = "man_talk1";
inline constexpr std::string_view kSmoking = "Smoking";
inline constexpr std::string_view kTurnOnSpot = "TurnOnSpotLeftD";
// The player's own: off the ground after a jump or a drop, and the ball thrown for the dog.
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFall = "Fall";
inline constexpr std::string_view kThrow = "Throw";

// Ground speeds at which the walk starts and the run takes over.
inline constexpr float kWalkFrom = 0.2f;
inline constexpr float kRunFrom = 2.6f;
// The speeds one cycle of the walk and of the run is timed for (a stride that does not slide).
inline constexpr float kWalkCycleSpeed = 1.4f;
inline constexpr float kRunCycleSpeed = 3.5f;
// How long the fall takes: the body lies still from then on.
inline constexpr float kDeathLength = 1.2f;
}  // namespace humanoid

// The one controller every humanoid shares (built once).
std::shared_ptr<const engine::AnimatorController> HumanoidController();
// The on-foot player's: the same states, driven by what the third-person controller writes
// (float "Speed", bool "Grounded", trigger "Jump", bool "Dead") plus bool "Throw" held while
// the ball is thrown; adds Jump, Fall and Throw.
std::shared_ptr<const engine::AnimatorController> PlayerHumanoidController();

// Where the joints of the body stand, in degrees: swings are forward-positive about the
// joint's sideways axis, bends fold the knee back and the elbow forward.
struct HumanoidPose {
    float hipsPitch = 0.0f;   // the whole body tips backward (a fall) when positive
    float hipsDrop = 0.0f;    // metres the hips sink toward the ground
    float torsoPitch = 0.0f;  // lean forward
    float torsoYaw = 0.0f;
    float headPitch = 0.0f;           // nod down
    std::array<float, 2> legSwing{};  // [left, right]
    std::array<float, 2> kneeBend{};
    std::array<float, 2> armSwing{};
    std::array<float, 2> armSpread{};  // out to the side
    std::array<float, 2> elbowBend{};
};

// The pose of `state` (an animator state name) `normalizedTime` cycles in. An unknown state
// stands at rest.
HumanoidPose PoseFor(std::string_view state, float normalizedTime);

// The looks of one person: the shirt is the material's colour, the rest fixed.
struct HumanoidLook {
    engine::Color shirt{0.2f, 0.4f, 0.8f, 1.0f};
    engine::Color trousers{0.18f, 0.2f, 0.28f, 1.0f};
    engine::Color skin{0.86f, 0.67f, 0.52f, 1.0f};
    float height = 1.75f;  // metres; the body is scaled to it
};

// A jointed low-poly person drawn on its object (origin at the feet, facing +Z): pelvis,
// torso, head, two-part arms and legs, each joint an object of its own. Once a frame, after
// the updates, it takes the pose of its animator's state (the Animator on its object, or
// `animator`), so the people read as walking, running, talking, hit or falling.
//
// Posing a figure is most of what a person costs, so it is done only where it shows: a figure
// no camera sees is not posed at all (it takes its pose again the frame it comes into view),
// and one seen beyond `nearDistance` of every camera seeing it is posed every `farPoseEvery`
// frames (the figures taking turns).
class HumanoidFigure : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;
    float nearDistance = 35.0f;
    int farPoseEvery = 3;

    // Builds the body under `owner` and adds the figure (and, when `animated`, an Animator on
    // the shared controller, when the object has none; without, it holds what SetPose gives).
    static HumanoidFigure* Build(engine::GameObject& owner, const HumanoidLook& look = {},
                                 bool animated = true);

    const HumanoidPose& pose() const { return pose_; }
    // Frames it was posed in, since it woke.
    int64_t posedFrames() const { return posed_; }
    // Holds `pose` from now on: for a figure without an animator whose pose is worked out
    // elsewhere (a seated rider).
    void SetPose(const HumanoidPose& pose);
    // Metres from the feet to the hips' joint, at this figure's height.
    float hipsHeight() const { return hipsHeight_ * scale_; }
    float scale() const { return scale_; }
    // The joint objects, for tests and the ragdoll that replaces the body.
    enum Joint {
        kHips,
        kTorso,
        kHead,
        kUpperArmL,
        kUpperArmR,
        kLowerArmL,
        kLowerArmR,
        kUpperLegL,
        kUpperLegR,
        kLowerLegL,
        kLowerLegR,
        kJointCount
    };
    engine::Transform* joint(Joint j) const { return joints_[size_t(j)].Get(); }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Apply(const HumanoidPose& pose);

    std::array<engine::Ref<engine::Transform>, kJointCount> joints_;
    HumanoidPose pose_;
    // 0: not seen, 1: seen only far off, 2: seen near.
    int Seen() const;

    float hipsHeight_ = 0.95f;
    float scale_ = 1.0f;
    int64_t posed_ = 0;
    uint32_t turn_ = 0;  // which of the far frames is this figure's
};

}  // namespace kit
