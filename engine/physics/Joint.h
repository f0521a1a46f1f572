#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Angles in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
};

// Holds the rigid body on its object to another body (or to the world when there is none),
// at `anchor` in its object's space and about `axis`, also in its object's space. It is in
// the world while it is enabled on an active object and both bodies are; a body that leaves
// the world takes its joints out with it, and they come back with it.
//
// The rest pose (where the connected body's side of the joint sits, and how the two bodies
// are turned to each other) is taken from the transforms when the joint is first built, or
// at once with CaptureRestPose(): a pooled ragdoll captures it in its laid-out pose, so
// every later use measures its limits from that pose, not from wherever its parts were put.
class Joint : public Behaviour {
  public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.Get(); }
    void SetConnectedBody(Rigidbody* body);
    Vec3 anchor() const { return anchor_; }
    void SetAnchor(Vec3 anchor);
    Vec3 axis() const { return axis_; }
    void SetAxis(Vec3 axis);  // need not be unit length; a zero one is refused
    // Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // Takes the rest pose from the transforms as they stand now (active or not).
    void CaptureRestPose();
    bool restPoseCaptured() const { return restCaptured_; }

    // Whether the joint holds its bodies now.
    bool isBuilt() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Changed();

    // The axis the joint turns about and a second one square to it, in the object's space.
    virtual Vec3 secondaryAxis() const { return Vec3(0.0f, 1.0f, 0.0f); }
    // A new constraint between `a` (this object's body) and `b` (the connected body, or the
    // world's fixed one), with the joint's frame in each body's own (centre of mass) space:
    // the frame's X is `axis`, its Y the secondary axis.
    virtual std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                                     const btTransform& frameA,
                                                     const btTransform& frameB) const = 0;

  private:
    friend class PhysicsWorld;
    Quat FrameRotation() const;  // the joint's frame in its object's space

    Ref<Rigidbody> connectedBody_;
    bool hasConnectedBody_ = false;  // a connected body that is gone leaves the joint unbuilt
    Vec3 anchor_{0.0f};
    Vec3 axis_{1.0f, 0.0f, 0.0f};
    bool enableCollision_ = false;
    bool restCaptured_ = false;
    // The rest pose: the joint's frame in the connected body's object space (unscaled
    // position), or in the world without one.
    Vec3 connectedAnchor_{0.0f};
    Quat connectedFrame_{1.0f, 0.0f, 0.0f, 0.0f};

    PhysicsWorld* world_ = nullptr;
    int record_ = -1;
};

// Turns about its axis only, optionally between limits (degrees, the joint's body against
// the connected one, right-handed about the axis, 0 at the rest pose).
class HingeJoint final : public Joint {
  public:
    bool useLimits() const { return useLimits_; }
    JointLimits limits() const { return limits_; }
    void SetLimits(JointLimits limits);  // min <= max, within -180..180
    void SetUseLimits(bool use);

  protected:
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                             const btTransform& frameA,
                                             const btTransform& frameB) const override;

  private:
    bool useLimits_ = false;
    JointLimits limits_{};
};

// A ball joint whose swing away from the rest pose is held within a cone and whose twist
// about its axis is held within +-twistLimit (degrees): a shoulder, a hip, a neck. The two
// swing limits are the cone's half-angles across its two other axes (the swing axis and the
// third one); an oval cone lets a limb swing further one way than the other.
class CharacterJoint final : public Joint {
  public:
    Vec3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vec3 axis);
    float twistLimit() const { return twistLimit_; }
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    // Each within 0..177 degrees.
    void SetLimits(float twist, float swing1, float swing2);

  protected:
    Vec3 secondaryAxis() const override { return swingAxis_; }
    std::unique_ptr<btTypedConstraint> Build(btRigidBody& a, btRigidBody& b,
                                             const btTransform& frameA,
                                             const btTransform& frameB) const override;

  private:
    Vec3 swingAxis_{0.0f, 1.0f, 0.0f};
    float twistLimit_ = 20.0f;
    float swing1Limit_ = 45.0f;
    float swing2Limit_ = 45.0f;
};

}  // namespace engine
