#pragma once

// The world's internal state, shared by the physics sources (world, queries, contacts,
// wheels). Nothing outside engine/physics includes this.

#include "engine/core/Object.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
namespace physics {

// What a Bullet collision object stands for. Its user indices hold the owning component's
// handle (slot, generation) and, in the third, the record index shifted left by one with the
// low bit set for bodies.
enum class ObjectKind { None, Shape, Body };

inline void Tag(btCollisionObject& object, Handle owner, int record, ObjectKind kind) {
    object.setUserIndex(int(owner.slot));
    object.setUserIndex2(int(owner.generation));
    object.setUserIndex3((record << 1) | (kind == ObjectKind::Body ? 1 : 0));
}
inline ObjectKind KindOf(const btCollisionObject& object) {
    if (object.getUserIndex3() < 0)
        return ObjectKind::None;
    return (object.getUserIndex3() & 1) ? ObjectKind::Body : ObjectKind::Shape;
}
inline int RecordOf(const btCollisionObject& object) {
    return object.getUserIndex3() >> 1;
}

// Separation below which two shapes count as touching for the contact callbacks.
inline constexpr float kContactOffset = 0.01f;

struct ShapeRecord {
    bool used = false;
    Ref<Collider> collider;
    int body = -1;  // owning body record; -1 for a static collider
    BuiltShape built;
    std::unique_ptr<btCollisionObject> object;  // statics and triggers have their own
    std::unique_ptr<btCollisionObject> spare;   // taken out of the world, for the next attach
    bool inWorld = false;
    btTransform local = btTransform::getIdentity();  // shape pose in its body's object space
    int layer = 0;
    bool trigger = false;
    bool dirty = false;
    bool queued = false;  // in the dirty list
    bool refused = false;
    Vec3 scale{1.0f};
    int pairCount = 0;
    bool badPoseLogged = false;
};

struct BodyRecord {
    bool used = false;
    Ref<Rigidbody> rigidbody;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> solids;    // shape records, in compound child order
    std::vector<int> triggers;  // shape records with objects of their own
    std::vector<int> wheels;    // wheel records
    Vec3 com{0.0f};             // in the body's object space
    bool inWorld = false;
    bool rebuilding = false;  // out of the world until the pending changes are built
    bool queued = false;
    int depth = 0;
    bool kinematic = false;
    bool teleport = false;  // the next kinematic pose jump carries no velocity
    Vec3 preStepVelocity{0.0f};
    btTransform preStepPose = btTransform::getIdentity();
    bool badPoseLogged = false;
    float restSeconds = 0.0f;  // a body on wheels: how long it has stood still, undriven
    btTransform wheelPose = btTransform::getIdentity();  // a kinematic one: at its last wheel step
    bool wheelPoseKnown = false;
};

// A joint and its constraint, built while both of its bodies are in the world.
struct JointRecord {
    bool used = false;
    Ref<Joint> joint;
    std::unique_ptr<btTypedConstraint> constraint;
    int bodyA = -1, bodyB = -1;  // body records it was built on; -1 for the world
};

struct WheelRecord {
    bool used = false;
    Ref<WheelCollider> wheel;
    int body = -1;
};

// A wheel's working values within one step.
struct WheelWork {
    WheelCollider* wheel = nullptr;
    bool grounded = false;
    btVector3 point, normal, up, forward, side, arm;  // arm: contact point from the centre of mass
    btVector3 groundVelocity{0, 0, 0};
    btRigidBody* ground = nullptr;  // a dynamic body under the wheel takes the reaction
    int groundShape = -1;
    float load = 0.0f;
    float inertia = 1.0f;
    float spin = 0.0f;  // angular velocity, radians per second
    float invMassForward = 0.0f, invMassSide = 0.0f;
    float limitForward = 0.0f, limitSide = 0.0f, limitBrake = 0.0f;
    float complianceSide = 0.0f;  // velocity per unit of sideways impulse the tyre allows
    float impulseForward = 0.0f, impulseSide = 0.0f, impulseBrake = 0.0f;
    float forwardSlip = 0.0f, sidewaysSlip = 0.0f;
};

// One contact point as gathered: the normal points toward the pair's first collider.
struct PointData {
    btVector3 point;
    btVector3 normal;
    float separation = 0.0f;
    float impulse = 0.0f;
};

struct PairState {
    int a = -1, b = -1;  // shape records, a < b
    Ref<Collider> colliderA, colliderB;
    bool trigger = false;
    bool fresh = true;
    uint32_t stamp = 0;
    std::vector<PointData> points;
};

enum class Phase { Enter, Stay, Exit };

struct ContactEvent {
    Phase phase = Phase::Enter;
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    std::vector<PointData> points;
};

// Decides which pairs of Bullet objects meet: the layer matrix, then the rules of who needs
// a rigid body for a trigger or a collision.
struct PairFilter : btOverlapFilterCallback {
    PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace physics

struct PhysicsWorld::Impl {
    explicit Impl(Engine& engine);
    ~Impl();

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    physics::PairFilter filter;

    std::vector<physics::ShapeRecord> shapes;
    std::vector<int> freeShapes;
    std::vector<physics::BodyRecord> bodies;
    std::vector<int> freeBodies;
    std::vector<physics::WheelRecord> wheels;
    std::vector<int> freeWheels;
    std::vector<physics::JointRecord> joints;
    std::vector<int> freeJoints;
    bool jointsPending = false;  // some enabled joint may be buildable now

    std::vector<int> dirtyShapes;
    std::vector<int> dirtyBodies;                // to create or rebuild
    std::vector<int> rebuildBodies;              // taken out of the world during a build
    std::vector<int> flushBodies, flushRebuild;  // Flush's own, kept for their room
    std::vector<Collider*> treeColliders;        // a body's tree, reused
    bool wheelsDirty = false;
    std::vector<physics::WheelWork> wheelWork;
    uint64_t wheelRays = 0;
    std::vector<int> sweepSkip;     // SphereCast's list of what it starts in, kept for its room
    std::vector<int> overlapFound;  // OverlapSphere's shapes, kept for their room
    static constexpr int kRebalanceAfter = 64;  // objects added before the trees are rebuilt
    int addedSinceOptimize = 0;
    void Rebalance();  // the broadphase's trees rebuilt balanced
    bool orderDirty = false;
    std::vector<int> bodyOrder;  // parents before children, for the pose write-back

    std::array<uint32_t, 32> layerMasks;
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

    using PairMap = std::unordered_map<uint64_t, physics::PairState>;
    PairMap pairs;
    std::vector<PairMap::node_type> sparePairs;  // ended pairs' nodes, for the next ones
    std::pair<PairMap::iterator, bool> NewPair(uint64_t key);
    PairMap::iterator ErasePair(PairMap::iterator it);
    void ReserveContacts(size_t count);
    uint32_t stamp = 0;
    std::vector<physics::ContactEvent> events;  // the first eventCount are this step's
    size_t eventCount = 0;
    Collision collisionA, collisionB;  // what Deliver hands the two sides, refilled
    std::vector<physics::ContactEvent> pendingExits;
    bool dispatching = false;

    // ---- Building (PhysicsWorld.cpp)
    int NewShape(Collider& collider);
    int NewBody(Rigidbody& body);
    void MarkShape(int index);
    void MarkBody(int index);
    void Flush();
    void TakeOut(int body);  // remove a body from the world until the build re-adds it
    void DetachShape(int index);
    void AttachShape(int index);
    void RebuildBody(int body);
    void RemoveBody(int body);
    // Joints: built after the bodies; a body leaving or rebuilt takes its joints out first.
    void BuildJoints();
    bool BuildJoint(physics::JointRecord& record);
    void DropJoint(physics::JointRecord& record);
    void DropJointsOf(int body);
    void FreeShape(int index);
    // Hands the record's built shape and object to its switched-off collider.
    void KeepShape(int index, Collider& collider);
    int FindBodyFor(const Transform& start) const;
    uint32_t MaskForLayers(uint32_t layerBits) const;
    bool IsTrigger(const btCollisionObject& object) const;
    int BodyIndexOf(const btCollisionObject& object) const;
    bool IsDynamic(const btCollisionObject& object) const;

    // ---- The step (PhysicsWorld.cpp)
    void PreStep(float dt);
    void WriteBack();

    // ---- Wheels (WheelStepper.cpp)
    void StepWheels(float dt);
    void StepBodyWheels(physics::BodyRecord& body, float dt);
    // False for a body on wheels that sleeps and is not asked to move: its wheels rest.
    bool WheelsAwake(physics::BodyRecord& body);
    void RestWheels(physics::BodyRecord& body, float dt);
    void WakeAround(const btCollisionObject& object);
    void AfterStepWheels(float dt);

    // ---- Queries (PhysicsQueries.cpp)
    // The collider record a Bullet hit stands for (a body's child by its index), or -1.
    int ShapeFor(const btCollisionObject* object, int childIndex) const;
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    // Nearest solid hit along from..to, skipping one object (a wheel's own body).
    bool CastRay(const btVector3& from, const btVector3& to, uint32_t mask, bool hitTriggers,
                 const btCollisionObject* ignore, btVector3& point, btVector3& normal,
                 float& fraction, int& shape) const;

    // ---- Contacts (PhysicsContacts.cpp)
    void GatherContacts();
    void DispatchContacts();
    void DropPairsOf(int shape, bool sendExits);  // the collider left: its pairs exit
    void FlushPendingExits();
    void Deliver(physics::ContactEvent& event);
};

}  // namespace engine
