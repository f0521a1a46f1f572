#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/physics/JointSpring.h"
#include "engine/physics/WheelFrictionCurve.h"
#include "engine/physics/WheelHit.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A wheel on a ray cast, driving the nearest rigid body up its parent chain. The suspension
// hangs from the object's position (plus center) along its down axis; the wheel turns about
// its object's up axis by steerAngle. Each step the world casts the suspension ray, pushes the
// body up with spring and damper (the load, along the ground's normal), and applies the tyre
// forces at the contact point: drive and brake along the rolling direction, grip across it,
// each limited by its friction curve times the wheel's load, the two within a friction
// ellipse. Below a curve's extremum slip the tyre grips (across, yielding as the curve's
// initial slope says; still, below walking pace); beyond it, it slides on the falling curve.
//
// A car whose body has stood still for a second with no drive and no change to its wheels'
// torques or steering is put to sleep, and its wheels cast nothing while it sleeps (their last
// contact stays). A change of torque or steering, a touch, a force or a new pose wakes it.
class WheelCollider : public Behaviour {
  public:
    ~WheelCollider() override;

    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float mass() const { return mass_; }  // of the wheel itself: its spin inertia is m r^2 / 2
    void SetMass(float mass);
    float wheelDampingRate() const { return dampingRate_; }
    void SetWheelDampingRate(float rate);
    float suspensionDistance() const { return suspensionDistance_; }
    void SetSuspensionDistance(float distance);
    const JointSpring& suspensionSpring() const { return spring_; }
    void SetSuspensionSpring(const JointSpring& spring);
    const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    float motorTorque() const { return motorTorque_; }
    void SetMotorTorque(float torque);  // newton metres, positive drives forward
    float brakeTorque() const { return brakeTorque_; }
    void SetBrakeTorque(float torque);  // newton metres, 0 or more
    float steerAngle() const { return steerAngle_; }
    void SetSteerAngle(float degrees);  // positive turns right

    float rpm() const;  // wheel spin, revolutions per minute, positive rolling forward
    bool isGrounded() const { return grounded_; }
    // The contact of the last step; false (and `hit` unchanged) without ground.
    bool GetGroundHit(WheelHit& hit) const;
    // The wheel's centre and orientation (steering and spin included), from its object's
    // current pose and the suspension travel of the last step.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    // Suspension compression of the last step, 0 (fully extended) .. suspensionDistance.
    float compression() const { return suspensionDistance_ - travel_; }

    // The body the wheel pushes: the world's from its last build (no walk up the tree), the
    // nearest live one up the parent chain while a change waits for the next build.
    Rigidbody* attachedRigidbody() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    bool Refuse(const char* what, float value) const;

    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float mass_ = 20.0f;
    float dampingRate_ = 0.25f;
    float suspensionDistance_ = 0.3f;
    JointSpring spring_;
    WheelFrictionCurve forwardFriction_;
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

    // Run-time state, written by the world each step.
    float angularVelocity_ = 0.0f;  // radians per second
    float spinAngle_ = 0.0f;        // degrees, 0..360
    float travel_ = 0.3f;           // wheel centre below the hanging point, metres
    bool grounded_ = false;
    float restTravel_ = 0.3f;    // travel at the previous step, to see the springs settled
    bool inputsChanged_ = true;  // torque or steering set to a new value since the last step
    WheelHit hit_;

    PhysicsWorld* world_ = nullptr;
    int record_ = -1;
};

}  // namespace engine
