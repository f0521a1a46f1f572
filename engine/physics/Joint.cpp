/*
 * Stores the settings of the joints, works out the frame and rest pose they share, and creates the
 * matching Bullet constraints. Setters check their input, store it and call Changed, which reaches
 * the world only once the joint has one. The base class supplies the frame through FrameRotation
 * and CaptureRestPose; the hinge and character joints turn the two body frames they are handed
 * into a constraint with their own limits.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

using physics::Finite;
using physics::ToBt;

Joint::~Joint() {
    if (world_ && record_ >= 0)
        world_->JointDisabled(*this);
}

void Joint::OnEnable() {
    PhysicsWorld::Of(engine()).JointEnabled(*this);
}

void Joint::OnDisable() {
    if (world_)
        world_->JointDisabled(*this);
}

void Joint::Changed() {
    if (world_)
        world_->JointChanged(*this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    // Kept apart from the reference so that a body which has since gone is not mistaken for a
    // joint to the world, which is what null asks for here.
    hasConnectedBody_ = body != nullptr;
    // The old pose was measured against the former body, so it no longer applies.
    restCaptured_ = false;
    Changed();
}

void Joint::SetAnchor(Vec3 anchor) {
    if (!Finite(anchor)) {
        log::Error("Joint '{}': refused a non-finite anchor", gameObject().name());
        return;
    }
    anchor_ = anchor;
    restCaptured_ = false;
    Changed();
}

void Joint::SetAxis(Vec3 axis) {
    if (!Finite(axis) || glm::length(axis) < 1e-6f) {
        log::Error("Joint '{}': refused the axis ({}, {}, {})", gameObject().name(), axis.x, axis.y,
                   axis.z);
        return;
    }
    // FrameRotation projects onto this axis with plain dot products, which is only right at unit
    // length. The length check above also keeps this division away from zero.
    axis_ = glm::normalize(axis);
    restCaptured_ = false;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

Quat Joint::FrameRotation() const {
    // X along the axis, Y along the secondary axis made square to it.
    const Vec3 x = axis_;
    // Removes the part of the secondary axis that lies along x. If almost nothing is left, the two
    // were parallel and a world-style axis takes over: axis (0, 1, 0) with secondary (0, 1, 0)
    // leaves zero, and since x.y is not below 0.9 the fallback gives y = (1, 0, 0) and z = (0, 0,
    // -1).
    Vec3 y = secondaryAxis() - x * glm::dot(secondaryAxis(), x);
    if (glm::length(y) < 1e-4f)
        y = std::abs(x.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) - x * x.y
                                 : Vec3(1.0f, 0.0f, 0.0f) - x * x.x;
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// Places the anchor and frame in the world from this object's transform, then expresses them in
// the connected body's space. Without a live connected body the world values are stored as they
// are.
void Joint::CaptureRestPose() {
    const Transform& own = transform();
    const Vec3 anchorWorld = own.TransformPoint(anchor_);
    const Quat frameWorld = own.rotation() * FrameRotation();
    if (const Rigidbody* other = connectedBody_.Get()) {
        const Transform& t = other->transform();
        const Vec3 scale = t.lossyScale();
        connectedAnchor_ = glm::inverse(t.rotation()) * (anchorWorld - t.position());
        // Undoes the scale with its sign kept and its size held at 1e-6 or more, so a flattened
        // axis does not divide by zero. An offset of 3 at scale 2 becomes 1.5, at scale -2 it
        // becomes -1.5; the 1e-9 makes a zero scale count as positive.
        connectedAnchor_ /= glm::max(glm::abs(scale), Vec3(1e-6f)) * glm::sign(scale + 1e-9f);
        connectedFrame_ = glm::inverse(t.rotation()) * frameWorld;
    } else {
        connectedAnchor_ = anchorWorld;
        connectedFrame_ = frameWorld;
    }
    restCaptured_ = true;
    Changed();
}

bool Joint::isBuilt() const {
    return world_ && world_->JointBuilt(*this);
}

// ---- Hinge -----------------------------------------------------------------------------

void HingeJoint::SetLimits(JointLimits limits) {
    if (!Finite(limits.min) || !Finite(limits.max) || limits.min > limits.max ||
        limits.min < -180.0f || limits.max > 180.0f) {
        log::Error("HingeJoint '{}': refused the limits {}..{} (min <= max, within -180..180)",
                   gameObject().name(), limits.min, limits.max);
        return;
    }
    limits_ = limits;
    Changed();
}

void HingeJoint::SetUseLimits(bool use) {
    useLimits_ = use;
    Changed();
}

std::unique_ptr<btTypedConstraint> HingeJoint::Build(btRigidBody& a, btRigidBody& b,
                                                     const btTransform& frameA,
                                                     const btTransform& frameB) const {
    // Bullet's hinge turns about its frames' Z: turn the joint's X onto it.
    const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
    // Both frames get the same extra turn, so their relative rotation at rest, and with it the
    // hinge's zero angle, is unchanged.
    auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * toZ, frameB * toZ);
    if (useLimits_) {
        const float rad = SIMD_PI / 180.0f;
        // Bullet wants radians, so -90..90 becomes about -1.571..1.571. The last three values are
        // its softness, bias and relaxation factors.
        hinge->setLimit(limits_.min * rad, limits_.max * rad, 0.9f, 0.3f, 1.0f);
    }
    return hinge;
}

// ---- Character -------------------------------------------------------------------------

void CharacterJoint::SetSwingAxis(Vec3 axis) {
    if (!Finite(axis) || glm::length(axis) < 1e-6f) {
        log::Error("CharacterJoint '{}': refused the swing axis", gameObject().name());
        return;
    }
    swingAxis_ = glm::normalize(axis);
    Changed();
}

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
    // All three are checked before one is stored, so a refused call leaves the old set whole.
    for (float v : {twist, swing1, swing2})
        if (!Finite(v) || v < 0.0f || v > 177.0f) {
            log::Error("CharacterJoint '{}': refused the limits {}, {}, {} (each 0..177)",
                       gameObject().name(), twist, swing1, swing2);
            return;
        }
    twistLimit_ = twist;
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    Changed();
}

std::unique_ptr<btTypedConstraint> CharacterJoint::Build(btRigidBody& a, btRigidBody& b,
                                                         const btTransform& frameA,
                                                         const btTransform& frameB) const {
    // Bullet's cone twists about the frame's X, which already is the joint's axis, so the frames
    // need no turn as they do for the hinge.
    auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    const float rad = SIMD_PI / 180.0f;
    // Bullet's first span is about the frame's Z, its second about Y (the swing axis).
    cone->setLimit(swing2Limit_ * rad, swing1Limit_ * rad, twistLimit_ * rad, 0.9f, 0.3f, 1.0f);
    // A little damping, so a limb that swings into its limit settles instead of ringing.
    cone->setDamping(0.05f);
    return cone;
}

}  // namespace engine
