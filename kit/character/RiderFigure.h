#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <array>

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace kit {

class HumanoidFigure;
struct HumanoidPose;

// Seats a humanoid figure (one without an animator) on a two-wheeler: the hips where the
// figure stands, the hands reaching for the grips and the feet for the pegs or pedals. The
// limbs reach for those points every frame, so pedals that turn with the wheels make the legs
// pedal and a handlebar that steers carries the hands. Once `carrier` turns dynamic (the
// rider thrown off as a ragdoll), the figure goes limp and is carried by it instead.
class RiderFigure : public engine::Behaviour {
  public:
    engine::Ref<HumanoidFigure> figure;                   // this object's, when unset
    std::array<engine::Ref<engine::Transform>, 2> grips;  // left, right
    std::array<engine::Ref<engine::Transform>, 2> feet;   // left, right
    float lean = 25.0f;  // degrees the body leans forward over the bars
    engine::Ref<engine::Rigidbody> carrier;

    // True while the figure rides on the thrown `carrier`.
    bool thrown() const { return thrown_; }

    // The swing and bend (degrees) that put the end of a two-part limb of `upper` and `lower`
    // metres at `target` from its joint, in the limb's plane: `forward` along the facing,
    // `down` below the joint. A target beyond reach is reached for straight.
    struct Reach {
        float swing = 0.0f;
        float bend = 0.0f;
    };
    static Reach ReachFor(float forward, float down, float upper, float lower, bool bendBack);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void Seat(HumanoidPose& pose) const;

    engine::Vec3 restPosition_{0.0f};
    engine::Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 inCarrierPosition_{0.0f};
    engine::Quat inCarrierRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool thrown_ = false;
};

}  // namespace kit
