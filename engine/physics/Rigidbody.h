#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

// A simulated body. The colliders on its object and below (down to the next rigid body) make
// its shape; its transform follows the simulation (dynamic) or leads it (kinematic). Setting
// the position or rotation teleports it; moving its transform from game code does too.
// Non-finite values are refused with an error line naming the object.
class Rigidbody : public Behaviour {
  public:
    const InspectableType* inspectable() const override;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);  // kilograms, above 0
    // Linear and angular drag: each step velocity *= 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const;
    void SetFreezeRotation(bool freeze);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // Centre of mass in the object's own space. Until it is set it is the volume-weighted
    // centre of the body's solid colliders.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(Vec3 local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    // World-space velocities; angular velocity in radians per second.
    Vec3 velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);

    // The body's pose; setting either teleports it (no push on what it lands in).
    Vec3 position() const;
    void SetPosition(Vec3 position);
    Quat rotation() const;
    void SetRotation(Quat rotation);
    // Moves a kinematic body over the next step, pushing dynamic bodies in its way; on a
    // dynamic body these teleport.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);

    // Velocity of a point fixed to the body (world point, or a point in the object's space).
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 GetRelativePointVelocity(Vec3 localPoint) const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;

    // The Bullet body, building the world's pending changes first; null while inactive.
    btRigidBody* Body() const;
    bool Refuse(const char* what, Vec3 v) const;
    Vec3 RemoveFrozenSpin(Vec3 angular) const;
    void Changed();  // a mass property changed: rebuild before the next step

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    bool comSet_ = false;
    Vec3 com_{0.0f};
    // Kept while the body is out of the world, so a reactivated body keeps moving.
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};

    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;  // owned by the world
    int record_ = -1;
};

}  // namespace engine
