#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Types.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

// The engine's 3D physics: one Bullet world shared by every loaded scene (the persistent set
// included), stepped once per fixed step with one internal sub-step. Before the step it builds
// pending colliders and bodies, pushes the poses of static colliders, kinematic bodies and
// teleported bodies, and runs the wheels; after it, dynamic bodies write their pose back to
// their transforms. Contacts are gathered from Bullet's manifolds after the step and sent in
// AfterSimulate as enter, stay and exit callbacks. Main thread only.
class PhysicsWorld final : public EngineSystem {
  public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's world, created and registered on first use.
    static PhysicsWorld& Of(Engine& engine);

    Vec3 gravity() const;
    void SetGravity(Vec3 gravity);
    // What UseGlobal means for queries; true by default.
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool hit);

    // The layer collision matrix: every pair of layers collides until told otherwise.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Layers that `layer` collides with, as a mask.
    uint32_t CollisionMask(int layer) const;

    // Queries. Directions need not be unit length; a zero or non-finite one finds nothing.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr,
                 float maxDistance = math::kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(
        Vec3 origin, Vec3 direction, float maxDistance = math::kInfinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it already overlaps at the start are not hit.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit = nullptr,
                    float maxDistance = math::kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A cheap stand-in for SphereCast, for sensors that look every step: the ray fattened by
    // `radius` against each shape's own form (spheres and capsules exactly, boxes grown by the
    // radius, so a little generous at their edges and corners; meshes and hulls by the plain
    // ray). Like SphereCast, what it already overlaps at the start is not hit.
    bool ProbeCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit = nullptr,
                   float maxDistance = math::kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether any collider touches or lies inside the sphere (OverlapSphere not empty), with no
    // list made.
    bool CheckSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether a rigid body's collider touches or lies inside the sphere: OverlapSphere's
    // answer for bodies alone, without testing every static collider around.
    bool BodyWithin(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere. The pointers are valid during this frame.
    std::vector<Collider*> OverlapSphere(
        Vec3 center, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results` (cleared first), which keeps its room: a sensor asking every
    // step allocates nothing once its list has grown. Returns how many were found.
    size_t OverlapSphereNonAlloc(
        Vec3 center, float radius, std::vector<Collider*>& results, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Suspension rays the wheels have cast since the world began (for the developer overlay and
    // tests: a car asleep or parked casts none).
    uint64_t wheelRaysCast() const;

    // Builds what is pending now (the step and every query do this on their own).
    void SyncPending();

    // EngineSystem
    void Simulate(float fixedDelta) override;
    void AfterSimulate() override;
    void SceneLoaded() override;  // builds the new scene's colliders and bodies in the load
    void ComponentDestroyed(Component& component) override;

    // Internal: called by the physics components.
    void ColliderEnabled(Collider& collider);
    // sendExits is false only for a collider freed without OnDisable (nothing may run then).
    void ColliderDisabled(Collider& collider, bool sendExits = true);
    void ColliderChanged(Collider& collider);
    void BodyEnabled(Rigidbody& body);
    void BodyDisabled(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void BodyTeleported(Rigidbody& body);
    void WheelEnabled(WheelCollider& wheel);
    void WheelDisabled(WheelCollider& wheel);
    // The rigid body the world has a wheel's record pushing (null: none), when that answer is
    // current; false while a change waits for the next build (the wheel then looks up its
    // parent chain itself).
    bool BodyOfWheel(int record, Rigidbody*& body) const;
    void JointEnabled(Joint& joint);
    void JointDisabled(Joint& joint);
    void JointChanged(Joint& joint);
    bool JointBuilt(const Joint& joint) const;
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
