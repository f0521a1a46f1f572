#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics;

namespace {

// Sequential passes over the wheels of one body; four wheels settle well within this.
constexpr int kSolverPasses = 8;
// Below this rolling speed (m/s) the tyre holds sideways like a hard constraint: at a
// standstill a slip angle means nothing, and a parked car must not creep.
constexpr float kRigidBelow = 0.2f;
// A body on wheels standing this long, undriven, on settled springs, goes to sleep. Standing:
// the body, the tyres' tread and the springs moving slower than kRestSpeed (m/s), the body
// turning slower than kRestTurn (rad/s), so it never sleeps half-way back from a lean.
constexpr float kSecondsToSleep = 1.0f;
constexpr float kRestSpeed = 0.02f;
constexpr float kRestTurn = 0.01f;
// Radians per second: a held wheel's spin settles to about nothing, not to exactly 0.
constexpr float kStoppedSpin = 1e-3f;

// The friction coefficient a tyre may reach at this slip: up to the curve's peak while the
// slip is below the extremum (the tyre grips), the falling curve beyond it (it slides).
float SlideLimit(const WheelFrictionCurve& curve, float slip) {
    const float value =
        std::abs(slip) <= curve.extremumSlip ? curve.extremumValue : curve.Evaluate(slip);
    return std::max(0.0f, value * curve.stiffness);
}

// Sideways force per radian of slip angle: the curve's slope at zero times stiffness and load.
float CorneringStiffness(const WheelFrictionCurve& curve, float load) {
    return 2.0f * curve.extremumValue / std::max(curve.extremumSlip, 1e-3f) *
           std::max(curve.stiffness, 0.0f) * load;
}

// Slip ratio, +-1 for a locked or a freely spinning wheel (positive while braking).
float ForwardSlip(float along, float surface) {
    return (along - surface) / std::max({std::abs(along), std::abs(surface), 0.1f});
}
// Slip angle in radians; below walking pace the rolling speed counts as 1 m/s.
float SidewaysSlip(float along, float across) {
    return std::atan2(across, std::max(std::abs(along), 1.0f));
}

}  // namespace

void PhysicsWorld::Impl::StepWheels(float dt) {
    for (BodyRecord& b : bodies)
        if (b.used && b.body && b.inWorld && !b.wheels.empty() && WheelsAwake(b))
            StepBodyWheels(b, dt);
}

uint64_t PhysicsWorld::wheelRaysCast() const {
    return impl_->wheelRays;
}

bool PhysicsWorld::Impl::WheelsAwake(BodyRecord& b) {
    bool asked = false;
    for (int index : b.wheels)
        if (WheelCollider* wc = wheels[size_t(index)].wheel.Get()) {
            asked = asked || wc->inputsChanged_;
            wc->inputsChanged_ = false;
        }
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        // Held in place (a parked car): the wheels rest until it moves or they are asked to.
        const btTransform& pose = body.getWorldTransform();
        bool resting = !asked && b.wheelPoseKnown && pose.getOrigin() == b.wheelPose.getOrigin() &&
                       pose.getBasis() == b.wheelPose.getBasis();
        for (int index : b.wheels)
            if (const WheelCollider* wc = wheels[size_t(index)].wheel.Get())
                resting = resting && std::abs(wc->angularVelocity_) < kStoppedSpin;
        b.wheelPose = pose;
        b.wheelPoseKnown = true;
        return !resting;
    }
    if (body.getActivationState() == ISLAND_SLEEPING && !asked)
        return false;
    if (asked)
        b.restSeconds = 0.0f;
    // Awake (asked to move, or woken by a touch, a force or a new pose): the wheels hold it
    // up every step, so Bullet must not put it to sleep under them.
    if (body.getActivationState() != DISABLE_DEACTIVATION)
        body.forceActivationState(DISABLE_DEACTIVATION);
    return true;
}

void PhysicsWorld::Impl::RestWheels(BodyRecord& b, float dt) {
    btRigidBody& body = *b.body;
    if (b.kinematic || body.getActivationState() != DISABLE_DEACTIVATION)
        return;
    bool still = body.getLinearVelocity().length2() < kRestSpeed * kRestSpeed &&
                 body.getAngularVelocity().length2() < kRestTurn * kRestTurn;
    for (int index : b.wheels)
        if (WheelCollider* wc = wheels[size_t(index)].wheel.Get()) {
            still = still && wc->motorTorque_ == 0.0f &&
                    std::abs(wc->angularVelocity_ * wc->radius_) < kRestSpeed &&
                    std::abs(wc->travel_ - wc->restTravel_) < kRestSpeed * dt;
            wc->restTravel_ = wc->travel_;
        }
    b.restSeconds = still ? b.restSeconds + dt : 0.0f;
    if (b.restSeconds < kSecondsToSleep)
        return;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
    for (int index : b.wheels)
        if (WheelCollider* wc = wheels[size_t(index)].wheel.Get())
            wc->angularVelocity_ = 0.0f;
}

void PhysicsWorld::Impl::StepBodyWheels(BodyRecord& b, float dt) {
    Rigidbody* rb = b.rigidbody.Get();
    if (!rb)
        return;
    btRigidBody& body = *b.body;
    const bool simulate = !b.kinematic;
    const float invMass = body.getInvMass();
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    const btVector3 com = body.getCenterOfMassPosition();

    // The velocity the body would reach this step without its wheels: the tyres hold against
    // gravity and the game's forces, so nothing creeps.
    btVector3 v = body.getLinearVelocity();
    btVector3 w = body.getAngularVelocity();
    // The dampers see the body as it moves now: seeing this step's gravity too would hold
    // a resting car up by b * g * dt.
    const btVector3 v0 = v, w0 = w;
    if (simulate) {
        v += (body.getGravity() + body.getTotalForce() * invMass) * dt;
        w += invInertia * body.getTotalTorque() * dt;
    }
    const float massShare = rb->mass() / float(b.wheels.size());

    std::vector<WheelWork>& work = wheelWork;
    work.clear();
    for (int index : b.wheels) {
        WheelCollider* wc = wheels[size_t(index)].wheel.Get();
        if (!wc || !wc->isActiveAndEnabled())
            continue;
        WheelWork ww;
        ww.wheel = wc;
        ww.spin = wc->angularVelocity_;
        ww.inertia = std::max(0.5f * wc->mass_ * wc->radius_ * wc->radius_, 1e-3f);
        const Transform& t = wc->transform();
        const Quat nodeRotation = t.rotation();
        const Quat steered = nodeRotation * math::AngleAxis(wc->steerAngle_, math::kUp);
        ww.up = ToBt(nodeRotation * math::kUp);
        const btVector3 forward = ToBt(steered * math::kForward);
        const btVector3 attach = ToBt(t.position() + nodeRotation * wc->center_);
        const float travel = wc->suspensionDistance_;
        const float radius = wc->radius_;

        btVector3 normal;
        float fraction = 1.0f;
        const int layer = wc->gameObject().layer();
        ++wheelRays;
        if (!CastRay(attach, attach - ww.up * (travel + radius), layerMasks[size_t(layer)], false,
                     &body, ww.point, normal, fraction, ww.groundShape)) {
            wc->travel_ = travel;
            work.push_back(ww);
            continue;
        }
        ww.grounded = true;
        ww.normal = normal;
        const float hanging = std::clamp(fraction * (travel + radius) - radius, 0.0f, travel);
        wc->travel_ = hanging;
        const float compression = travel - hanging;
        ww.arm = ww.point - com;

        const int groundBody = shapes[size_t(ww.groundShape)].body;
        if (groundBody >= 0 && &bodies[size_t(groundBody)] != &b) {
            btRigidBody* ground = bodies[size_t(groundBody)].body.get();
            if (ground && !bodies[size_t(groundBody)].kinematic)
                ww.ground = ground;
            if (ground)
                ww.groundVelocity =
                    ground->getVelocityInLocalPoint(ww.point - ground->getCenterOfMassPosition());
        }

        // Suspension: spring from the rest position, damper solved implicitly over this
        // wheel's share of the mass so a stiff damper cannot overshoot at 50 Hz.
        const JointSpring& spring = wc->spring_;
        const btVector3 contactVelocity = v0 + w0.cross(ww.arm) - ww.groundVelocity;
        const float closing = -contactVelocity.dot(ww.up);
        float force = spring.spring * (compression - spring.targetPosition * travel) +
                      spring.damper * closing / (1.0f + spring.damper * dt / massShare);
        if (hanging <= 0.0f && closing > 0.0f)
            force += massShare * closing / dt;  // travel used up: stop like a bump stop
        ww.load = std::max(force, 0.0f);
        // The ground pushes back along its normal: along the tilted strut, a car pitched on
        // its springs would push itself along.
        if (simulate) {
            const btVector3 impulse = normal * (ww.load * dt);
            v += impulse * invMass;
            w += invInertia * ww.arm.cross(impulse);
        }

        // Tyre axes on the ground plane.
        btVector3 f = forward - normal * forward.dot(normal);
        if (f.length2() < 1e-8f)
            f = ToBt(steered * math::kRight).cross(normal);
        ww.forward = f.normalized();
        ww.side = normal.cross(ww.forward).normalized();
        const btVector3 af = ww.arm.cross(ww.forward);
        const btVector3 as = ww.arm.cross(ww.side);
        ww.invMassForward = invMass + af.dot(invInertia * af);
        ww.invMassSide = invMass + as.dot(invInertia * as);
        work.push_back(ww);
    }

    // The grip each tyre has this step, from its slip as the step begins (the drive torque
    // about to be applied is not slip yet); then drive torque and bearing losses turn it.
    for (WheelWork& ww : work) {
        WheelCollider& wc = *ww.wheel;
        ww.limitBrake = wc.brakeTorque_ * dt;
        const float startSpin = ww.spin;
        ww.spin += wc.motorTorque_ * dt / ww.inertia;
        ww.spin /= 1.0f + wc.dampingRate_ * dt / ww.inertia;
        if (!ww.grounded)
            continue;
        const btVector3 vc = v0 + w0.cross(ww.arm) - ww.groundVelocity;
        const float along = vc.dot(ww.forward);
        const float across = vc.dot(ww.side);
        const float surface = startSpin * wc.radius_;
        ww.limitForward =
            SlideLimit(wc.forwardFriction_, ForwardSlip(along, surface)) * ww.load * dt;
        ww.limitSide = SlideLimit(wc.sidewaysFriction_, SidewaysSlip(along, across)) * ww.load * dt;
        // Below the limit the tyre pushes back in proportion to its slip angle, which at
        // rolling speed u and sideways speed s is about s / u: a damper of stiffness / u,
        // solved implicitly as a compliance.
        const float cornering = CorneringStiffness(wc.sidewaysFriction_, ww.load);
        ww.complianceSide = cornering > 0.0f
                                ? std::max(std::abs(along) - kRigidBelow, 0.0f) / (cornering * dt)
                                : 0.0f;
    }

    // Brakes, drive and grip solved together, wheel by wheel, a few passes over the body.
    // Each wheel is solved whole: a brake that can hold it keeps it still and the tyre stops
    // the contact; one that cannot slips at its limit while the tyre rolls the wheel. (Solving
    // brake and tyre apart would pass the body's momentum through the light wheel a sliver
    // per pass, and a braked car would creep down a slope.)
    for (int pass = 0; pass < kSolverPasses; ++pass) {
        for (WheelWork& ww : work) {
            if (!ww.grounded || !simulate) {
                if (ww.limitBrake > 0.0f) {
                    const float brake = std::clamp(ww.impulseBrake - ww.spin * ww.inertia,
                                                   -ww.limitBrake, ww.limitBrake);
                    ww.spin += (brake - ww.impulseBrake) / ww.inertia;
                    ww.impulseBrake = brake;
                }
                continue;
            }
            const float radius = ww.wheel->radius_;
            const btVector3 vc = v + w.cross(ww.arm) - ww.groundVelocity;
            const float along = vc.dot(ww.forward);
            float forward = 0.0f;
            float brake = ww.impulseBrake;
            bool held = false;
            if (ww.limitBrake > 0.0f) {
                forward = std::clamp(ww.impulseForward - along / ww.invMassForward,
                                     -ww.limitForward, ww.limitForward);
                const float holding =
                    ww.impulseBrake + (forward - ww.impulseForward) * radius - ww.spin * ww.inertia;
                if (std::abs(holding) <= ww.limitBrake) {
                    brake = holding;
                    held = true;
                } else {
                    brake = std::clamp(ww.impulseBrake - ww.spin * ww.inertia, -ww.limitBrake,
                                       ww.limitBrake);
                }
            }
            if (!held) {
                const float spin = ww.spin + (brake - ww.impulseBrake) / ww.inertia;
                forward = std::clamp(
                    ww.impulseForward + (spin * radius - along) /
                                            (ww.invMassForward + radius * radius / ww.inertia),
                    -ww.limitForward, ww.limitForward);
            }
            float side =
                std::clamp(ww.impulseSide - (vc.dot(ww.side) + ww.complianceSide * ww.impulseSide) /
                                                (ww.invMassSide + ww.complianceSide),
                           -ww.limitSide, ww.limitSide);
            if (ww.limitForward > 0.0f && ww.limitSide > 0.0f) {
                const float use = (forward / ww.limitForward) * (forward / ww.limitForward) +
                                  (side / ww.limitSide) * (side / ww.limitSide);
                if (use > 1.0f) {
                    const float scale = 1.0f / std::sqrt(use);
                    forward *= scale;
                    side *= scale;
                }
            }
            const float dForward = forward - ww.impulseForward;
            const float dSide = side - ww.impulseSide;
            ww.spin += (brake - ww.impulseBrake - dForward * radius) / ww.inertia;
            ww.impulseBrake = brake;
            ww.impulseForward = forward;
            ww.impulseSide = side;
            const btVector3 impulse = ww.forward * dForward + ww.side * dSide;
            v += impulse * invMass;
            w += invInertia * ww.arm.cross(impulse);
        }
    }

    for (WheelWork& ww : work) {
        WheelCollider& wc = *ww.wheel;
        if (ww.grounded && simulate) {
            const btVector3 impulse = ww.normal * (ww.load * dt) + ww.forward * ww.impulseForward +
                                      ww.side * ww.impulseSide;
            body.applyForce(impulse / dt, ww.arm);
            if (ww.ground) {
                ww.ground->applyForce(-impulse / dt,
                                      ww.point - ww.ground->getCenterOfMassPosition());
                ww.ground->activate();
            }
        }
        if (ww.grounded) {  // the slip the tyre ends the step with
            const btVector3 vc = v + w.cross(ww.arm) - ww.groundVelocity;
            const float along = vc.dot(ww.forward);
            ww.forwardSlip = ForwardSlip(along, ww.spin * wc.radius_);
            ww.sidewaysSlip = SidewaysSlip(along, vc.dot(ww.side));
        }
        wc.angularVelocity_ = ww.spin;
        wc.spinAngle_ = math::Repeat(wc.spinAngle_ + ww.spin * dt * math::kRad2Deg, 360.0f);
        wc.grounded_ = ww.grounded;
        if (ww.grounded) {
            WheelHit& hit = wc.hit_;
            hit.point = ToVec(ww.point);
            hit.normal = ToVec(ww.normal);
            hit.forwardDir = ToVec(ww.forward);
            hit.sidewaysDir = ToVec(ww.side);
            hit.collider = shapes[size_t(ww.groundShape)].collider;
            hit.forwardSlip = ww.forwardSlip;
            hit.sidewaysSlip = ww.sidewaysSlip;
            hit.force = ww.load;
        }
    }
}

void PhysicsWorld::Impl::AfterStepWheels(float dt) {
    // The contact point was found before the body moved: carry it along with the body,
    // staying on the ground plane, so it sits under the wheel the game draws.
    for (BodyRecord& b : bodies) {
        if (!b.used || !b.body || b.wheels.empty())
            continue;
        RestWheels(b, dt);
        if (!b.body->isActive())
            continue;
        const btTransform moved = b.body->getWorldTransform() * b.preStepPose.inverse();
        for (int index : b.wheels) {
            WheelCollider* wc = wheels[size_t(index)].wheel.Get();
            if (!wc || !wc->grounded_)
                continue;
            const btVector3 before = ToBt(wc->hit_.point);
            const btVector3 normal = ToBt(wc->hit_.normal);
            btVector3 after = moved * before;
            after -= normal * normal.dot(after - before);
            wc->hit_.point = ToVec(after);
        }
    }
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* body = btRigidBody::upcast(o);
                body && !body->isStaticOrKinematicObject())
                body->activate();
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo - btVector3(0.05f, 0.05f, 0.05f), hi + btVector3(0.05f, 0.05f, 0.05f),
                        waker);
}

}  // namespace engine
