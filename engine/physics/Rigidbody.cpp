/*
 * Gives game code a handle on one Bullet rigid body that the physics world builds and owns.
 * Setters check their input, store it in the component, then either ask the world for a rebuild
 * (mass, constraints, centre of mass, kinematic) or act on the live body, waking it. Calls that
 * need the live body fetch it through Body(), which may run the world's pending build, so even a
 * const getter can trigger one. With no body, velocities and mass settings stay in the fields
 * while forces are dropped.
 */
#include "engine/physics/Rigidbody.h"
#include "engine/core/Inspectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

using physics::Finite;
using physics::ToBt;
using physics::ToVec;

Rigidbody::~Rigidbody() {
    // A record of -1 means the world holds nothing for this component, so there is nothing to give
    // back.
    if (world_ && record_ >= 0)
        world_->BodyDisabled(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(engine()).BodyEnabled(*this);
}

void Rigidbody::OnDisable() {
    if (world_)
        world_->BodyDisabled(*this);
}

btRigidBody* Rigidbody::Body() const {
    // No body but a valid record means a build is still pending; running it here lets a force
    // added right after enabling take effect. The result can still be null, so callers check it.
    if (!body_ && world_ && record_ >= 0)
        world_->SyncPending();
    return body_;
}

bool Rigidbody::Refuse(const char* what, Vec3 v) const {
    // True means the value was bad and already logged, so the caller must return without using it.
    if (Finite(v))
        return false;
    log::Error("Rigidbody '{}': refused a non-finite {} ({}, {}, {})", gameObject().name(), what,
               v.x, v.y, v.z);
    return true;
}

void Rigidbody::Changed() {
    // Without a world the new value just waits in its field.
    if (world_)
        world_->BodyChanged(*this);
}

// ---- Mass properties -------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    // Zero is refused along with negatives because Bullet treats a body of mass 0 as static.
    if (!Finite(mass) || !(mass > 0.0f)) {
        log::Error("Rigidbody '{}': refused mass {} (it must be above 0)", gameObject().name(),
                   mass);
        return;
    }
    if (mass == mass_)
        return;
    mass_ = mass;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    if (!Finite(drag) || drag < 0.0f) {
        log::Error("Rigidbody '{}': refused drag {}", gameObject().name(), drag);
        return;
    }
    drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!Finite(drag) || drag < 0.0f) {
        log::Error("Rigidbody '{}': refused angular drag {}", gameObject().name(), drag);
        return;
    }
    angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_)
        return;
    useGravity_ = use;
    // Gravity is set on the live body, with no rebuild. The body is woken because a sleeping one
    // would go on hanging in place after gravity returns.
    if (btRigidBody* body = Body()) {
        body->setGravity(use ? ToBt(world_->gravity()) : btVector3(0, 0, 0));
        body->activate();
    }
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_)
        return;
    isKinematic_ = kinematic;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints == constraints_)
        return;
    constraints_ = constraints;
    Changed();
}

bool Rigidbody::freezeRotation() const {
    // All three rotation bits must be set: with only X frozen the mask gives 16, not 112, and the
    // answer is false.
    return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
           RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    // Position freezes survive either way. From FreezePositionY with FreezeRotation (4 + 112 =
    // 116), clearing keeps 116 & 14 = 4.
    SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    if (!Finite(radiansPerSecond) || radiansPerSecond < 0.0f) {
        log::Error("Rigidbody '{}': refused max angular velocity {}", gameObject().name(),
                   radiansPerSecond);
        return;
    }
    maxAngularVelocity_ = radiansPerSecond;
}

Vec3 Rigidbody::centerOfMass() const {
    Body();  // the automatic centre is found when the body is built
    return com_;
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    if (Refuse("centre of mass", local))
        return;
    // The value alone is not enough to skip: setting a centre equal to the automatic one must
    // still pin it, so that later collider changes do not move it.
    if (comSet_ && local == com_)
        return;
    comSet_ = true;
    com_ = local;
    Changed();
}

void Rigidbody::ResetCenterOfMass() {
    if (!comSet_)
        return;
    comSet_ = false;
    Changed();
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (btRigidBody* body = Body())
        return ToVec(body->getCenterOfMassPosition());
    return transform().TransformPoint(com_);
}

// ---- Velocities and pose ---------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* body = Body())
        return ToVec(body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (Refuse("velocity", velocity))
        return;
    // Stored before the body is looked up, so a velocity given while there is none is kept.
    velocity_ = velocity;
    if (btRigidBody* body = Body(); body && !isKinematic_) {
        // Bullet's setLinearVelocity ignores the linear factor, so it is multiplied in here to
        // keep frozen axes still.
        body->setLinearVelocity(ToBt(velocity) * body->getLinearFactor());
        body->activate();
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* body = Body())
        return ToVec(body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (Refuse("angular velocity", radiansPerSecond))
        return;
    angularVelocity_ = RemoveFrozenSpin(radiansPerSecond);
    if (btRigidBody* body = Body(); body && !isKinematic_) {
        body->setAngularVelocity(ToBt(angularVelocity_));
        body->activate();
    }
}

Vec3 Rigidbody::RemoveFrozenSpin(Vec3 angular) const {
    if (!HasAny(constraints_, RigidbodyConstraints::FreezeRotation))
        return angular;
    // Rotation freezes are about the body's own axes, so the spin is turned into local space,
    // cleared there and turned back. With the body turned 90 degrees about Y and Z frozen, a world
    // spin of (2, 0, 0) is local (0, 0, 2) and is removed, while (0, 0, 2) is local (-2, 0, 0) and
    // stays.
    const Quat rotation = transform().rotation();
    Vec3 local = glm::inverse(rotation) * angular;
    if (HasAny(constraints_, RigidbodyConstraints::FreezeRotationX))
        local.x = 0.0f;
    if (HasAny(constraints_, RigidbodyConstraints::FreezeRotationY))
        local.y = 0.0f;
    if (HasAny(constraints_, RigidbodyConstraints::FreezeRotationZ))
        local.z = 0.0f;
    return rotation * local;
}

Vec3 Rigidbody::position() const {
    return transform().position();
}

Quat Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::SetPosition(Vec3 position) {
    if (Refuse("position", position))
        return;
    transform().SetPosition(position);
    if (world_)
        world_->BodyTeleported(*this);
    // Fetched before com_ is read, since a pending build may change the automatic centre.
    if (btRigidBody* body = Body()) {
        // Bullet places a body by its centre of mass, not the object's origin. An unrotated object
        // at (10, 0, 0) with centre (0, 0.5, 0) gets a body at (10, 0.5, 0).
        const btTransform pose = ToBt(position, transform().rotation()) *
                                 btTransform(btQuaternion::getIdentity(), ToBt(com_));
        body->setWorldTransform(pose);
        // The interpolation pose moves too, or Bullet would blend from the old place.
        body->setInterpolationWorldTransform(pose);
        body->activate();
    }
}

void Rigidbody::SetRotation(Quat rotation) {
    // A near-zero quaternion is refused as well, because normalizing it would divide by almost
    // nothing.
    if (!Finite(rotation) || glm::length(rotation) < 1e-6f) {
        log::Error("Rigidbody '{}': refused a non-finite rotation", gameObject().name());
        return;
    }
    rotation = glm::normalize(rotation);
    transform().SetRotation(rotation);
    if (world_)
        world_->BodyTeleported(*this);
    if (btRigidBody* body = Body()) {
        const btTransform pose = ToBt(transform().position(), rotation) *
                                 btTransform(btQuaternion::getIdentity(), ToBt(com_));
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        // The world-space inertia depends on orientation and setWorldTransform does not refresh
        // it, so torques would otherwise use the old one.
        body->updateInertiaTensor();
        body->activate();
    }
}

void Rigidbody::MovePosition(Vec3 position) {
    if (Refuse("position", position))
        return;
    if (isKinematic_)
        transform().SetPosition(position);  // the step turns the move into velocity
    else
        SetPosition(position);
}

void Rigidbody::MoveRotation(Quat rotation) {
    if (!Finite(rotation) || glm::length(rotation) < 1e-6f) {
        log::Error("Rigidbody '{}': refused a non-finite rotation", gameObject().name());
        return;
    }
    // This branch bypasses SetRotation, so it normalizes for itself and does not report a
    // teleport.
    if (isKinematic_)
        transform().SetRotation(glm::normalize(rotation));
    else
        SetRotation(rotation);
}

// ---- Forces ----------------------------------------------------------------------------

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (Refuse("force", force))
        return;
    btRigidBody* body = Body();
    if (!body || isKinematic_)
        return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        // Multiplying by mass cancels Bullet's division by it. For VelocityChange, a change of 3
        // on a mass of 2 becomes an impulse of 6, and 6 / 2 gives 3 again.
        case ForceMode::Acceleration:
            body->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(f * mass_);
            break;
    }
    // A sleeping body is not integrated, so the push would do nothing without this.
    body->activate();
}

void Rigidbody::AddRelativeForce(Vec3 localForce, ForceMode mode) {
    if (Refuse("force", localForce))
        return;
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (Refuse("torque", torque))
        return;
    btRigidBody* body = Body();
    if (!body || isKinematic_)
        return;
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(torque));
            break;
        // Takes effect at once instead of accumulating: with a fixed step of 0.02 s, an
        // acceleration of 10 adds 0.2 rad/s per call. Setting the spin directly bypasses Bullet's
        // angular factor, hence RemoveFrozenSpin here and in VelocityChange.
        case ForceMode::Acceleration:
            // Straight onto the spin, so the result does not depend on the inertia.
            body->setAngularVelocity(
                body->getAngularVelocity() +
                ToBt(RemoveFrozenSpin(torque * engine().time().fixedDeltaTime)));
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(RemoveFrozenSpin(torque)));
            break;
    }
    body->activate();
}

void Rigidbody::AddRelativeTorque(Vec3 localTorque, ForceMode mode) {
    if (Refuse("torque", localTorque))
        return;
    AddTorque(transform().TransformDirection(localTorque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
    if (Refuse("force", force) || Refuse("force position", worldPosition))
        return;
    btRigidBody* body = Body();
    if (!body || isKinematic_)
        return;
    // Bullet wants the offset from the centre of mass in world axes; a force whose line passes
    // through that centre causes no turning.
    const btVector3 arm = ToBt(worldPosition) - body->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * mass_, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        // The mass cancels only for the linear part; the spin this adds still goes through the
        // inertia.
        case ForceMode::VelocityChange:
            body->applyImpulse(f * mass_, arm);
            break;
    }
    body->activate();
}

Vec3 Rigidbody::GetPointVelocity(Vec3 worldPoint) const {
    if (Refuse("point", worldPoint))
        return Vec3(0.0f);
    if (btRigidBody* body = Body())
        return ToVec(
            body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
    // The same sum Bullet makes, from the stored values: a spin of (0, 2, 0) at an offset of (3,
    // 0, 0) adds (0, 0, -6).
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::GetRelativePointVelocity(Vec3 localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

// ---- Sleep -----------------------------------------------------------------------------

bool Rigidbody::IsSleeping() const {
    btRigidBody* body = Body();
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    // Forced, because a plain activate skips kinematic bodies.
    if (btRigidBody* body = Body())
        body->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* body = Body();
    // Bullet ignores a sleep request in the DISABLE_DEACTIVATION state, so leaving early keeps
    // such a body from losing its velocity while staying awake.
    if (!body || isKinematic_ || body->getActivationState() == DISABLE_DEACTIVATION)
        return;
    // Cleared first, so the body does not resume its old motion when something wakes it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

const InspectableType* Rigidbody::inspectable() const {
    // Built once and shared by all rigid bodies, so the getters take the instance as an argument
    // and capture nothing.
    static const InspectableType type{
        "Rigidbody",
        {Field<Rigidbody>("isKinematic", [](const Rigidbody& b) { return b.isKinematic(); }),
         Field<Rigidbody>("useGravity", [](const Rigidbody& b) { return b.useGravity(); }),
         Field<Rigidbody>("mass", [](const Rigidbody& b) { return b.mass(); }),
         Field<Rigidbody>("drag", [](const Rigidbody& b) { return b.drag(); }),
         Field<Rigidbody>("angularDrag", [](const Rigidbody& b) { return b.angularDrag(); }),
         Field<Rigidbody>("velocity", [](const Rigidbody& b) { return b.velocity(); })}};
    return &type;
}

}  // namespace engine
