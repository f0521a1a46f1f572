/*
 * Switches the rider between seated and ragdoll. Awake collects the parts, records their seated
 * pose and seats the rider; Crash and ResetRider then move between the two states through
 * SetRagdoll, while Update blends the speed pose and watches the vehicle's lean. The `crash` flag
 * guards the events, so onCrash and onReset come in pairs.
 */
#include "kit/motorbike/BikeRider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace kit {

using engine::Vec3;
namespace math = engine::math;

void BikeRider::Awake() {
    if (!animator)
        animator = GetComponent<engine::Animator>();
    if (ragdollBodies.empty())
        for (engine::Rigidbody* rb : gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
            ragdollBodies.emplace_back(rb);
    if (ragdollColliders.empty())
        for (engine::Collider* c : gameObject().GetComponentsInChildren<engine::Collider>(true))
            ragdollColliders.emplace_back(c);
    // The search starts at the parent because the rider's own ragdoll bodies could otherwise be
    // taken for the vehicle.
    if (!vehicle) {
        engine::Transform* parent = transform().parent();
        if (parent)
            vehicle = parent->gameObject().GetComponentInParent<engine::Rigidbody>();
    }
    // The rest pose must be read before physics ever moves the parts, since ResetRider puts back
    // exactly what is stored here.
    for (const auto& rb : ragdollBodies)
        if (rb)
            rest_.push_back(RestPose{&rb->transform(), rb->transform().localPosition(),
                                     rb->transform().localRotation()});
    SetRagdoll(false);
}

// Changes only the physics state: `crash` and the events are left to Crash and ResetRider. The
// parts are made dynamic before they get the vehicle's velocity, as a kinematic body is not driven
// by its velocity.
void BikeRider::SetRagdoll(bool on) {
    ragdollOn_ = on;
    const Vec3 carried = on && vehicle ? vehicle->velocity() : Vec3(0.0f);
    for (const auto& ref : ragdollBodies) {
        engine::Rigidbody* rb = ref.Get();
        if (!rb)
            continue;
        rb->SetKinematic(!on);
        if (on)
            rb->SetVelocity(carried);
    }
    for (const auto& ref : ragdollColliders)
        if (engine::Collider* c = ref.Get())
            c->SetEnabled(on);
}

void BikeRider::Crash() {
    if (crash)
        return;
    // Set before onCrash is raised, so a listener that calls Crash again returns at once.
    crash = true;
    speedPose = false;
    SetRagdoll(true);
    onCrash.Invoke();
}

// The parts turn kinematic first, so the simulation no longer moves them while their pose is
// restored. Stand the vehicle up before calling this: with fallAngle at 60 and the bike still
// leaning 75 degrees, the next Update throws the rider off again.
void BikeRider::ResetRider() {
    SetRagdoll(false);
    for (const RestPose& pose : rest_)
        if (engine::Transform* t = pose.part.Get()) {
            t->SetLocalPosition(pose.position);
            t->SetLocalRotation(pose.rotation);
        }
    const bool wasCrashed = crash;
    crash = false;
    if (wasCrashed)
        onReset.Invoke();
}

void BikeRider::Update() {
    const float dt = time().deltaTime;
    // At a poseBlendSpeed of 4 the full blend takes a quarter of a second in either direction.
    speedPoseBlend =
        math::MoveTowards(speedPoseBlend, speedPose ? 1.0f : 0.0f, poseBlendSpeed * dt);
    if (engine::Animator* a = animator.Get(); a && !speedPoseParameter.empty())
        a->SetFloat(speedPoseParameter, speedPoseBlend);

    if (!crash && fallAngle > 0.0f)
        if (engine::Rigidbody* v = vehicle.Get();
            v && math::Angle(v->transform().up(), math::kUp) > fallAngle)
            Crash();
}

}  // namespace kit
