#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/AnimatorController.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <array>
#include <memory>
#include <string_view>

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

// The dog's states and parameters, by the names its animator knows them by. "VerticalVelocity"
// is what the dog's behaviour writes (0 the character stands, 1 on the move or fetching);
// "Speed" is the dog's own ground speed, which the figure measures and writes, so the legs go
// from a trot to a run with the pace; "Carry" holds the head up with the ball in the mouth;
// "Jump" plays a hop once. A dog that has stood a while beside a still character sits.
namespace dog {
inline constexpr std::string_view kIdle = "Idle";
inline constexpr std::string_view kTrot = "Trot";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kSit = "Sit";
inline constexpr std::string_view kJump = "Jump";

inline constexpr std::string_view kVerticalVelocity = "VerticalVelocity";
inline constexpr std::string_view kSpeed = "Speed";
inline constexpr std::string_view kCarry = "Carry";

// Ground speeds (m/s) at which the trot starts and the run takes over (and gives way again).
inline constexpr float kTrotFrom = 0.3f;
inline constexpr float kStandBelow = 0.15f;
inline constexpr float kRunFrom = 3.8f;
inline constexpr float kTrotBelow = 3.2f;
// The speeds one cycle of the trot and of the run is timed for (paws that do not slide).
inline constexpr float kTrotCycleSpeed = 1.6f;
inline constexpr float kRunCycleSpeed = 4.5f;
// Seconds of standing beside a still character before the dog sits.
inline constexpr float kSitAfter = 4.0f;
}  // namespace dog

// The one controller every dog shares (built once).
std::shared_ptr<const engine::AnimatorController> DogAnimatorController();

// Where the dog's joints stand, in degrees: swings are forward-positive about the joint's
// sideways axis, bends fold the lower leg back.
struct DogPose {
    float bodyPitch = 0.0f;  // the front rises when positive (sitting)
    float bodyDrop = 0.0f;   // metres the body sinks
    float bodyRoll = 0.0f;
    float headPitch = 0.0f;  // nose down when positive
    float headYaw = 0.0f;
    float earLift = 0.0f;             // ears pricked up from hanging
    float tailPitch = 0.0f;           // tail raised when positive
    float tailWag = 0.0f;             // side to side
    std::array<float, 4> legSwing{};  // front left, front right, back left, back right
    std::array<float, 4> kneeBend{};
};

// The pose of `state` `normalizedTime` cycles in; `carrying` holds the head up and the tail
// high over whatever the legs do. An unknown state stands.
DogPose DogPoseFor(std::string_view state, float normalizedTime, bool carrying);

// The dog's coat: the body's colour, a lighter muzzle and chest, its size (metres at the
// shoulder).
struct DogLook {
    engine::Color coat{0.72f, 0.48f, 0.24f, 1.0f};
    engine::Color muzzle{0.93f, 0.85f, 0.7f, 1.0f};
    engine::Color ball{0.8f, 0.95f, 0.2f, 1.0f};
    float height = 0.55f;
};

// A jointed low-poly dog drawn on its object (origin between the paws, facing +Z): body, neck
// and head with snout, two ears, a tail and four two-part legs, each joint an object of its
// own, and a ball in the mouth shown while the dog carries one. Once a frame, after the
// updates, it measures its ground speed for the animator and takes the pose of its state.
class DogFigure : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;

    // Builds the body under `owner` and adds the figure (and an Animator on the shared
    // controller, when the object has none).
    static DogFigure* Build(engine::GameObject& owner, const DogLook& look = {});

    enum Joint {
        kBody,
        kHead,
        kEarL,
        kEarR,
        kTail,
        kLegFL,
        kLegFR,
        kLegBL,
        kLegBR,
        kPawFL,
        kPawFR,
        kPawBL,
        kPawBR,
        kJointCount
    };
    engine::Transform* joint(Joint j) const { return joints_[size_t(j)].Get(); }
    // The ball held in the mouth (hidden until the dog carries one).
    engine::Transform* mouth() const { return mouth_.Get(); }
    const DogPose& pose() const { return pose_; }
    // The ground speed last measured, metres a second.
    float groundSpeed() const { return speed_; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Apply(const DogPose& pose);

    std::array<engine::Ref<engine::Transform>, kJointCount> joints_;
    engine::Ref<engine::Transform> mouth_;
    DogPose pose_;
    float bodyHeight_ = 0.5f;
    float scale_ = 1.0f;
    engine::Vec3 lastPosition_{0.0f};
    bool measured_ = false;
    float speed_ = 0.0f;
};

}  // namespace citydrive
