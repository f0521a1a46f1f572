/*
 * Keeps a Bullet world in step with the engine's colliders, rigid bodies, wheels and joints.
 * Components register here and get an index into a list of records; changes merely mark those
 * records, and Flush later turns the marks into Bullet objects. Flush takes changed bodies out
 * first, then reattaches shapes, rebuilds the bodies and finally builds joints, because each stage
 * needs the one before it. A step flushes, copies moved transforms into Bullet, steps, writes the
 * poses back and gathers contacts, which AfterSimulate hands out separately. Solid colliders on a
 * body live inside that body's compound shape, while static colliders and triggers are collision
 * objects of their own.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

using namespace physics;

namespace {

// Contact pairs and events ready from the start: more than a busy city has at once.
constexpr size_t kReservedContacts = 128;

// Counts the ancestors, so a root has depth 0 and its grandchild depth 2. Flush sorts bodies by
// this number.
int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// World pose of a collider's shape centre.
btTransform ShapeWorldPose(const Collider& collider, Vec3 center) {
    // The centre is scaled, then rotated, then moved: centre (1, 0, 0) under scale (2, 1, 1) at
    // position (5, 0, 0) without rotation lands at (7, 0, 0). The pose itself carries no scale,
    // which is why shapes are built for a given scale.
    const Transform& t = collider.transform();
    const Quat rotation = t.rotation();
    return ToBt(t.position() + rotation * (center * t.lossyScale()), rotation);
}

// A btTransform stores its rotation as a matrix, so the rotation is tested through the quaternion
// drawn from it.
bool FinitePose(const btTransform& pose) {
    const btQuaternion q = pose.getRotation();
    return Finite(pose.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
           std::isfinite(q.z()) && std::isfinite(q.w());
}

}  // namespace

// ---- The pair filter -------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must accept the other: one layer mask that lacks the other's group bit is enough
    // to refuse the pair.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (KindOf(*a) == ObjectKind::None || KindOf(*b) == ObjectKind::None)
        return true;  // query objects meet everything their masks allow
    // For a body this is its own record, for a trigger the record of the body it rides on, and -1
    // for a static collider.
    const int bodyA = impl->BodyIndexOf(*a);
    const int bodyB = impl->BodyIndexOf(*b);
    if (bodyA >= 0 && bodyA == bodyB)
        return false;  // a body's own triggers never touch it
    // A kinematic body counts here too, and so does a trigger that rides on a body. A static
    // trigger therefore pairs with a kinematic body but not with a wall or another static trigger.
    if (impl->IsTrigger(*a) || impl->IsTrigger(*b))
        return bodyA >= 0 || bodyB >= 0;  // a trigger needs a rigid body on one side
    // Solid pairs need a body that forces can move, so a kinematic body against a wall or another
    // kinematic body makes no pair.
    return impl->IsDynamic(*a) || impl->IsDynamic(*b);
}

// ---- Construction ----------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
    // With every bit set each layer meets all 32 until IgnoreLayerCollision clears some.
    layerMasks.fill(0xFFFFFFFFu);
    // The filter looks up records through this pointer, so it is set before Bullet is given the
    // callback.
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Static colliders are put to sleep and their boxes refreshed only when they move.
    world.setForceUpdateAllAabbs(false);
    ReserveContacts(kReservedContacts);
}

// Bullet keeps raw pointers to what it was given, so everything is taken out before the records
// free it. Joints go first because a constraint refers to its bodies, and DropJoint still wakes
// them.
PhysicsWorld::Impl::~Impl() {
    for (JointRecord& j : joints)
        DropJoint(j);
    for (ShapeRecord& s : shapes)
        if (s.object && s.inWorld)
            world.removeCollisionObject(s.object.get());
    for (BodyRecord& b : bodies)
        if (b.body && b.inWorld)
            world.removeRigidBody(b.body.get());
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (it normally goes after every object) forget it.
    for (ShapeRecord& s : impl_->shapes)
        if (Collider* c = s.collider.Get()) {
            // An index of -1 means unregistered. The Enabled, Disabled and Changed methods test it
            // first, so a late Disabled call returns without touching the freed world.
            c->world_ = nullptr;
            c->record_ = -1;
        }
    for (BodyRecord& b : impl_->bodies)
        if (Rigidbody* rb = b.rigidbody.Get()) {
            rb->world_ = nullptr;
            // This raw pointer leads into the body record, which is freed together with impl_.
            rb->body_ = nullptr;
            rb->record_ = -1;
        }
    for (WheelRecord& w : impl_->wheels)
        if (WheelCollider* wheel = w.wheel.Get()) {
            wheel->world_ = nullptr;
            wheel->record_ = -1;
        }
    for (JointRecord& j : impl_->joints)
        if (Joint* joint = j.joint.Get()) {
            joint->world_ = nullptr;
            joint->record_ = -1;
        }
    impl_->engine.RemoveSystem(this);
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    return engine.GetOrCreateSystem<PhysicsWorld>();
}

// ---- Settings --------------------------------------------------------------------------

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    // A NaN or infinity here would spread into the velocity of the bodies it acts on, so the old
    // gravity stays in force.
    if (!Finite(gravity)) {
        log::Error("Physics: refused a non-finite gravity ({}, {}, {})", gravity.x, gravity.y,
                   gravity.z);
        return;
    }
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // RebuildBody gives bodies BT_DISABLE_WORLD_GRAVITY, so the world's setting does not reach
    // them and each one is set by hand. They are woken because a sleeping body would not react to
    // the new pull.
    for (BodyRecord& b : impl_->bodies)
        if (b.body)
            if (Rigidbody* rb = b.rigidbody.Get()) {
                b.body->setGravity(rb->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
                b.body->activate();
            }
}

bool PhysicsWorld::queriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}

void PhysicsWorld::SetQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        log::Error("Physics: layers {} and {} are out of range 0..31", a, b);
        return;
    }
    // The matrix is kept symmetric because the pair filter needs both directions to agree.
    // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
    auto set = [&](int row, int column) {
        if (ignore)
            impl_->layerMasks[size_t(row)] &= ~(1u << column);
        else
            impl_->layerMasks[size_t(row)] |= 1u << column;
    };
    set(a, b);
    set(b, a);
    // Cached pairs were decided under the old matrix: everything is re-added.
    for (size_t i = 0; i < impl_->shapes.size(); ++i)
        if (impl_->shapes[i].used)
            impl_->MarkShape(int(i));
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return false;
    return !(impl_->layerMasks[size_t(a)] & (1u << b));
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    // A layer out of range gets an empty mask and so meets nothing, whereas
    // GetIgnoreLayerCollision answers that it is not ignored.
    if (layer < 0 || layer >= 32)
        return 0;
    return impl_->layerMasks[size_t(layer)];
}

// ---- Registration ----------------------------------------------------------------------

int PhysicsWorld::Impl::NewShape(Collider& collider) {
    // Records are known by index rather than by pointer, because emplace_back may move the whole
    // vector. Freed slots are used again before it grows.
    int index;
    if (!freeShapes.empty()) {
        index = freeShapes.back();
        freeShapes.pop_back();
    } else {
        index = int(shapes.size());
        shapes.emplace_back();
    }
    ShapeRecord& s = shapes[size_t(index)];
    s = ShapeRecord{};
    s.used = true;
    s.collider = Ref<Collider>(&collider);
    return index;
}

// A record back to new, its lists keeping their room: a pooled car switched off and on again
// gets its old record back, and fills it without allocating.
static void ClearBody(BodyRecord& b) {
    // Assigning an empty record would free the lists' buffers, so they are moved out first and
    // moved back after clear(), which drops the elements but keeps the capacity.
    std::vector<int> solids = std::move(b.solids);
    std::vector<int> triggers = std::move(b.triggers);
    std::vector<int> wheels = std::move(b.wheels);
    b = BodyRecord{};
    for (std::vector<int>* list : {&solids, &triggers, &wheels})
        list->clear();
    b.solids = std::move(solids);
    b.triggers = std::move(triggers);
    b.wheels = std::move(wheels);
}

int PhysicsWorld::Impl::NewBody(Rigidbody& rigidbody) {
    int index;
    if (!freeBodies.empty()) {
        index = freeBodies.back();
        freeBodies.pop_back();
    } else {
        index = int(bodies.size());
        bodies.emplace_back();
    }
    BodyRecord& b = bodies[size_t(index)];
    ClearBody(b);
    b.used = true;
    b.rigidbody = Ref<Rigidbody>(&rigidbody);
    b.depth = DepthOf(rigidbody.transform());
    return index;
}

// Two flags do two jobs: dirty says the shape must be reattached, queued says its index is already
// in the list. Flush clears queued before it works on the shape, so a mark made during that work
// queues it again.
void PhysicsWorld::Impl::MarkShape(int index) {
    ShapeRecord& s = shapes[size_t(index)];
    s.dirty = true;
    if (!s.queued) {
        s.queued = true;
        dirtyShapes.push_back(index);
    }
}

// There is no dirty flag as for shapes: being in the list is enough for Flush to take the body out
// and rebuild it.
void PhysicsWorld::Impl::MarkBody(int index) {
    BodyRecord& b = bodies[size_t(index)];
    if (!b.queued) {
        b.queued = true;
        dirtyBodies.push_back(index);
    }
}

// Enabling twice does nothing the second time. The collider gets a record and a place in the
// queue, and reaches Bullet at the next Flush.
void PhysicsWorld::ColliderEnabled(Collider& collider) {
    if (collider.record_ >= 0)
        return;
    collider.world_ = this;
    collider.record_ = impl_->NewShape(collider);
    impl_->MarkShape(collider.record_);
}

// The order matters. The pairs are dropped while the record still exists, DetachShape moves the
// collision object to the spare slot, KeepShape hands the shape and the spare to the collider, and
// FreeShape then wipes the record.
void PhysicsWorld::ColliderDisabled(Collider& collider, bool sendExits) {
    const int index = collider.record_;
    if (index < 0)
        return;
    impl_->DropPairsOf(index, sendExits);
    impl_->DetachShape(index);
    if (sendExits)  // not when the collider is being freed
        impl_->KeepShape(index, collider);
    impl_->FreeShape(index);
    collider.record_ = -1;
    // A collider switched off from inside a contact dispatch leaves its exits pending instead of
    // starting a flush in the middle of it.
    if (sendExits && !impl_->dispatching)
        impl_->FlushPendingExits();
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.record_ >= 0)
        impl_->MarkShape(collider.record_);
}

// Colliders in the body's tree may now belong to it (or, when it goes, to a body further up).
static void MarkTree(PhysicsWorld::Impl& impl, GameObject& root) {
    // The list belongs to impl and is filled anew on each call, so its room is reused. Colliders
    // without a record are passed over.
    std::vector<Collider*>& tree = impl.treeColliders;
    root.GetComponentsInChildren(tree, true);
    for (Collider* c : tree)
        if (c->physicsRecord() >= 0)
            impl.MarkShape(c->physicsRecord());
}

// The body is not built here. Marking its tree makes AttachShape look for the nearest body again,
// so colliders that were static, or belonged to a body further up, can move over to this one.
void PhysicsWorld::BodyEnabled(Rigidbody& rigidbody) {
    if (rigidbody.record_ >= 0)
        return;
    rigidbody.world_ = this;
    rigidbody.record_ = impl_->NewBody(rigidbody);
    impl_->MarkBody(rigidbody.record_);
    MarkTree(*impl_, rigidbody.gameObject());
    impl_->wheelsDirty = true;
    impl_->orderDirty = true;
}

void PhysicsWorld::BodyDisabled(Rigidbody& rigidbody) {
    const int index = rigidbody.record_;
    if (index < 0)
        return;
    BodyRecord& b = impl_->bodies[size_t(index)];
    // The speeds are saved before the Bullet body is destroyed. RebuildBody hands them to the next
    // one, so a body switched off and on again keeps moving as before.
    if (b.body) {
        rigidbody.velocity_ = ToVec(b.body->getLinearVelocity());
        rigidbody.angularVelocity_ = ToVec(b.body->getAngularVelocity());
    }
    impl_->RemoveBody(index);
    rigidbody.body_ = nullptr;
    // Without a record FindBodyFor passes this body over, so at the next Flush its marked
    // colliders find one further up or become static.
    rigidbody.record_ = -1;
    impl_->wheelsDirty = true;
    impl_->orderDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rigidbody) {
    if (rigidbody.record_ >= 0)
        impl_->MarkBody(rigidbody.record_);
}

// Sets a flag that lasts until the next PreStep, where it keeps the jump of a kinematic body from
// being read as velocity.
void PhysicsWorld::BodyTeleported(Rigidbody& rigidbody) {
    if (rigidbody.record_ >= 0)
        impl_->bodies[size_t(rigidbody.record_)].teleport = true;
}

void PhysicsWorld::WheelEnabled(WheelCollider& wheel) {
    if (wheel.record_ >= 0)
        return;
    int index;
    if (!impl_->freeWheels.empty()) {
        index = impl_->freeWheels.back();
        impl_->freeWheels.pop_back();
    } else {
        index = int(impl_->wheels.size());
        impl_->wheels.emplace_back();
    }
    // The body index stays -1 until the wheel pass in Flush finds the owner.
    impl_->wheels[size_t(index)] = WheelRecord{true, Ref<WheelCollider>(&wheel), -1};
    wheel.world_ = this;
    wheel.record_ = index;
    impl_->wheelsDirty = true;
}

void PhysicsWorld::WheelDisabled(WheelCollider& wheel) {
    const int index = wheel.record_;
    if (index < 0)
        return;
    WheelRecord& w = impl_->wheels[size_t(index)];
    // The body's list is mended at once, so it does not keep the index of a freed slot and no new
    // wheel pass is needed.
    if (w.body >= 0)
        std::erase(impl_->bodies[size_t(w.body)].wheels, index);
    w = WheelRecord{};
    impl_->freeWheels.push_back(index);
    wheel.record_ = -1;
    wheel.grounded_ = false;
}

// The result says whether the answer is known, not whether there is a body. True with a null body
// means the wheel has none; false means the links are waiting for a Flush, the record is not
// valid, or the body's component is gone.
bool PhysicsWorld::BodyOfWheel(int record, Rigidbody*& body) const {
    if (impl_->wheelsDirty || record < 0 || size_t(record) >= impl_->wheels.size())
        return false;
    const WheelRecord& w = impl_->wheels[size_t(record)];
    if (!w.used)
        return false;
    body = w.body >= 0 ? impl_->bodies[size_t(w.body)].rigidbody.Get() : nullptr;
    return w.body < 0 || body;
}

// The Disabled methods return at once for a component without a record, so running this after a
// normal disable changes nothing.
void PhysicsWorld::ComponentDestroyed(Component& component) {
    // Normally OnDisable has already taken them out; this covers components that were
    // freed without it.
    if (auto* c = dynamic_cast<Collider*>(&component))
        ColliderDisabled(*c);
    else if (auto* j = dynamic_cast<Joint*>(&component))
        JointDisabled(*j);
    else if (auto* rb = dynamic_cast<Rigidbody*>(&component))
        BodyDisabled(*rb);
    else if (auto* w = dynamic_cast<WheelCollider*>(&component))
        WheelDisabled(*w);
}

void PhysicsWorld::JointEnabled(Joint& joint) {
    if (joint.record_ >= 0)
        return;
    int index;
    if (!impl_->freeJoints.empty()) {
        index = impl_->freeJoints.back();
        impl_->freeJoints.pop_back();
    } else {
        index = int(impl_->joints.size());
        impl_->joints.emplace_back();
    }
    JointRecord& j = impl_->joints[size_t(index)];
    j.used = true;
    j.joint = Ref<Joint>(&joint);
    joint.world_ = this;
    joint.record_ = index;
    // The constraint waits for the end of Flush, since the bodies it joins may not have been built
    // yet.
    impl_->jointsPending = true;
}

void PhysicsWorld::JointDisabled(Joint& joint) {
    const int index = joint.record_;
    if (index < 0)
        return;
    JointRecord& j = impl_->joints[size_t(index)];
    // The world holds a raw pointer to the constraint, so it is removed there before the record is
    // wiped.
    impl_->DropJoint(j);
    j = JointRecord{};
    impl_->freeJoints.push_back(index);
    joint.record_ = -1;
}

void PhysicsWorld::JointChanged(Joint& joint) {
    if (joint.record_ < 0)
        return;
    // The record stays in use without its constraint, which is what makes BuildJoints build it
    // again with the new settings.
    impl_->DropJoint(impl_->joints[size_t(joint.record_)]);
    impl_->jointsPending = true;
}

bool PhysicsWorld::JointBuilt(const Joint& joint) const {
    if (joint.record_ < 0)
        return false;
    // Pending changes are applied first, so the answer covers a joint enabled just before the
    // call. Despite the const, this can therefore alter the world.
    impl_->Flush();
    return impl_->joints[size_t(joint.record_)].constraint != nullptr;
}

// Does nothing but reset the body indices when there is no constraint, so it may be called on a
// joint that was not built.
void PhysicsWorld::Impl::DropJoint(JointRecord& j) {
    if (j.constraint) {
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
        // What the joint held may now fall.
        for (int b : {j.bodyA, j.bodyB})
            if (b >= 0 && bodies[size_t(b)].body)
                bodies[size_t(b)].body->activate(true);
    }
    j.bodyA = j.bodyB = -1;
}

// Called before a body leaves the world, because a constraint must not outlast its place there.
// The joints stay registered and are built again once the body is back.
void PhysicsWorld::Impl::DropJointsOf(int body) {
    for (JointRecord& j : joints)
        if (j.constraint && (j.bodyA == body || j.bodyB == body)) {
            DropJoint(j);
            jointsPending = true;
        }
}

void PhysicsWorld::Impl::BuildJoints() {
    // A joint that cannot be built yet stays without a constraint and is tried again at the next
    // pass. RebuildBody asks for one when it puts a body into the world.
    jointsPending = false;
    for (JointRecord& j : joints)
        if (j.used && !j.constraint)
            BuildJoint(j);
}

// Returns false without logging when a body is not ready, since waiting is an ordinary state for a
// joint.
bool PhysicsWorld::Impl::BuildJoint(JointRecord& j) {
    Joint* joint = j.joint.Get();
    if (!joint || !joint->isActiveAndEnabled())
        return false;
    // A body counts once it is built and in the world.
    auto recordOf = [this](const Rigidbody* rb) {
        if (!rb || !rb->isActiveAndEnabled() || rb->record_ < 0)
            return -1;
        const BodyRecord& b = bodies[size_t(rb->record_)];
        return b.body && b.inWorld ? rb->record_ : -1;
    };
    const int a = recordOf(joint->GetComponent<Rigidbody>());
    if (a < 0)
        return false;
    int b = -1;
    // If a connected body was set but is not ready, the joint waits instead of being tied to the
    // world in its place. A joint from a body to itself is refused.
    if (joint->hasConnectedBody_) {
        b = recordOf(joint->connectedBody_.Get());
        if (b < 0 || b == a)
            return false;
    }
    // The rest pose is taken once, so a later rebuild does not adopt whatever pose the bodies have
    // drifted into.
    if (!joint->restCaptured_)
        joint->CaptureRestPose();
    BodyRecord& bodyA = bodies[size_t(a)];
    const Vec3 scaleA = joint->transform().lossyScale();
    // Bullet puts a body's origin at its centre of mass, so the anchor is scaled and then shifted
    // by minus that centre. Anchor (0, 1, 0) under scale 2 with the centre at (0, 0.5, 0) becomes
    // (0, 1.5, 0).
    const btTransform frameA = btTransform(btQuaternion::getIdentity(), ToBt(-bodyA.com)) *
                               ToBt(joint->anchor_ * scaleA, joint->FrameRotation());
    // Without a connected body the other side is Bullet's shared immovable body, and the connected
    // anchor is used as it stands, with neither scale nor centre of mass applied.
    btRigidBody* other = &btTypedConstraint::getFixedBody();
    btTransform frameB = ToBt(joint->connectedAnchor_, joint->connectedFrame_);
    if (b >= 0) {
        BodyRecord& bodyB = bodies[size_t(b)];
        other = bodyB.body.get();
        const Vec3 scaleB = bodyB.rigidbody->transform().lossyScale();
        frameB = btTransform(btQuaternion::getIdentity(), ToBt(-bodyB.com)) *
                 ToBt(joint->connectedAnchor_ * scaleB, joint->connectedFrame_);
    }
    j.constraint = joint->Build(*bodyA.body, *other, frameA, frameB);
    if (!j.constraint)
        return false;
    j.bodyA = a;
    j.bodyB = b;
    // Bullet's second argument switches collisions between the two bodies off, hence the negation.
    world.addConstraint(j.constraint.get(), !joint->enableCollision_);
    bodyA.body->activate(true);
    if (b >= 0)
        other->activate(true);
    return true;
}

// ---- Building --------------------------------------------------------------------------

uint32_t PhysicsWorld::Impl::MaskForLayers(uint32_t layerBits) const {
    // Gives the union of the rows: bits 0 and 2 yield layerMasks[0] | layerMasks[2]. A body whose
    // colliders lie on several layers is one Bullet object, so its mask must let through whatever
    // one of them may meet.
    uint32_t mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (layerBits & (1u << layer))
            mask |= layerMasks[size_t(layer)];
    return mask;
}

bool PhysicsWorld::Impl::IsTrigger(const btCollisionObject& object) const {
    return KindOf(object) == ObjectKind::Shape && shapes[size_t(RecordOf(object))].trigger;
}

// Tells the pair filter who owns an object. Static shapes and query objects both give -1.
int PhysicsWorld::Impl::BodyIndexOf(const btCollisionObject& object) const {
    switch (KindOf(object)) {
        case ObjectKind::Body:
            return RecordOf(object);
        case ObjectKind::Shape:
            return shapes[size_t(RecordOf(object))].body;
        default:
            return -1;
    }
}

// Objects tagged as shapes are statics or triggers; the solids of a moving body are found under
// the body's own tag.
bool PhysicsWorld::Impl::IsDynamic(const btCollisionObject& object) const {
    return KindOf(object) == ObjectKind::Body && !bodies[size_t(RecordOf(object))].kinematic;
}

// The search starts at the object itself and goes up, so the nearest active body wins. A record is
// enough: the Bullet body may still be waiting to be built.
int PhysicsWorld::Impl::FindBodyFor(const Transform& start) const {
    for (const Transform* t = &start; t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<const Rigidbody*>(component.get()))
                if (rb->isActiveAndEnabled() && rb->record_ >= 0)
                    return rb->record_;
    return -1;
}

// Takes a body out of the world and queues it for RebuildBody. The rebuilding flag makes repeated
// calls harmless, so several changed colliders on one body cost a single rebuild. The btRigidBody
// itself is kept, and with it its velocity.
void PhysicsWorld::Impl::TakeOut(int index) {
    BodyRecord& b = bodies[size_t(index)];
    if (b.rebuilding)
        return;
    b.rebuilding = true;
    rebuildBodies.push_back(index);
    DropJointsOf(index);
    if (b.body && b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    // Nothing may point at the children's shapes while they are rebuilt.
    if (b.body) {
        b.compound = std::make_unique<btCompoundShape>(false, 0);
        b.body->setCollisionShape(b.compound.get());
    }
}

// Undoes AttachShape but leaves the built shape in the record, so a collider that has merely moved
// to another body need not build its shape again.
void PhysicsWorld::Impl::DetachShape(int index) {
    ShapeRecord& s = shapes[size_t(index)];
    if (s.object && s.inWorld) {
        if (s.body < 0)
            WakeAround(*s.object);  // what rested on it must fall
        world.removeCollisionObject(s.object.get());
        s.inWorld = false;
    }
    if (s.object)
        s.spare = std::move(s.object);
    if (s.body >= 0) {
        BodyRecord& b = bodies[size_t(s.body)];
        // A solid is part of the compound, so its body has to be rebuilt. A trigger is a separate
        // object and simply leaves the list.
        if (std::find(b.solids.begin(), b.solids.end(), index) != b.solids.end()) {
            TakeOut(s.body);
            std::erase(b.solids, index);
        }
        std::erase(b.triggers, index);
        s.body = -1;
    }
}

// Lets the shape and the object outlive the record by giving them to the collider, where
// AttachShape looks for them when it is enabled again.
void PhysicsWorld::Impl::KeepShape(int index, Collider& collider) {
    ShapeRecord& s = shapes[size_t(index)];
    if (!s.built.shape && !s.spare)
        return;
    if (!collider.kept_)
        collider.kept_ = std::make_unique<KeptShape>();
    if (s.built.shape)
        collider.kept_->built = std::move(s.built);
    if (s.spare)
        collider.kept_->object = std::move(s.spare);
}

void PhysicsWorld::Impl::FreeShape(int index) {
    ShapeRecord& s = shapes[size_t(index)];
    // The index may still be in dirtyShapes. Flush skips it while the slot is unused; if the slot
    // is taken again before that, the index may be listed twice, and the second visit finds dirty
    // already cleared.
    s = ShapeRecord{};
    freeShapes.push_back(index);
}

void PhysicsWorld::Impl::RemoveBody(int index) {
    DropJointsOf(index);
    BodyRecord& b = bodies[size_t(index)];
    if (b.body && b.inWorld)
        world.removeRigidBody(b.body.get());
    b.inWorld = false;
    // Its colliders fall to the next body up or become static.
    for (int s : b.solids) {
        shapes[size_t(s)].body = -1;
        MarkShape(s);
    }
    for (int s : b.triggers) {
        ShapeRecord& rec = shapes[size_t(s)];
        if (rec.object && rec.inWorld)
            world.removeCollisionObject(rec.object.get());
        // DetachShape sees this and does not remove the object a second time.
        rec.inWorld = false;
        rec.body = -1;
        MarkShape(s);
    }
    for (int w : b.wheels)
        wheels[size_t(w)].body = -1;
    // The slot can be handed out again at once, so its index must not linger in the work lists.
    std::erase(rebuildBodies, index);
    std::erase(dirtyBodies, index);
    ClearBody(b);
    freeBodies.push_back(index);
}

// A collider ends up in one of three ways: refused, as a child of a body's compound, or as a
// collision object of its own. Flush calls DetachShape first, so nothing from the last attachment
// is still in the world.
void PhysicsWorld::Impl::AttachShape(int index) {
    ShapeRecord& s = shapes[size_t(index)];
    Collider* collider = s.collider.Get();
    if (!collider)
        return;
    const Transform& t = collider->transform();
    // These are the values the shape is built with. PreStep compares the layer, and for static
    // colliders the scale, with the current ones to spot changes.
    s.layer = collider->gameObject().layer();
    s.trigger = collider->isTrigger();
    s.scale = t.lossyScale();
    s.refused = false;
    if (!Finite(t.position()) || !Finite(t.rotation()) || !Finite(s.scale)) {
        log::Error("Physics: collider '{}' has a non-finite pose; it stays out of the world",
                   collider->gameObject().name());
        s.refused = true;
        return;
    }
    // The shape built last time serves again while nothing it was built from has changed.
    KeptShape* kept = collider->kept_.get();
    const uint32_t version = collider->shapeVersion();
    // The record's own shape is tried first, then the one kept by the collider, and building anew
    // comes last. Both scale and version must match.
    if (!s.built.Fits(s.scale, version)) {
        if (kept && kept->built.Fits(s.scale, version)) {
            s.built = std::move(kept->built);
        } else {
            s.built = collider->BuildShape(s.scale);
            s.built.scale = s.scale;
            s.built.version = version;
        }
    }
    // What was kept has by now been moved out or is not needed, so the collider does not hold on
    // to a second shape.
    if (kept)
        kept->built = BuiltShape{};
    if (!s.built.shape) {
        s.refused = true;
        return;
    }
    // Inside a compound the child has no collision object of its own, so the shape itself carries
    // its record's index.
    s.built.shape->setUserIndex(index);

    const int body = FindBodyFor(t);
    if (body >= 0 && !s.trigger && collider->staticOnly()) {
        log::Warn(
            "Physics: the concave mesh collider on '{}' cannot move with a rigid body; "
            "it is left out",
            collider->gameObject().name());
        s.refused = true;
        return;
    }
    s.body = body;
    const btTransform pose = ShapeWorldPose(*collider, collider->shapeCenter());
    if (body >= 0) {
        BodyRecord& b = bodies[size_t(body)];
        const Transform& bt = b.rigidbody->transform();
        const btTransform bodyPose = ToBt(bt.position(), bt.rotation());
        // The offset is taken from the body's transform, not from its centre of mass, which
        // RebuildBody subtracts later. For an unrotated body at (10, 0, 0), a collider at (10, 2,
        // 0) gets offset (0, 2, 0).
        s.local = bodyPose.inverse() * pose;
        if (!s.trigger) {
            // A solid stops here: RebuildBody adds it to the compound once the shapes in the queue
            // are attached.
            TakeOut(body);
            b.solids.push_back(index);
            return;
        }
        b.triggers.push_back(index);
    }
    // Statics and triggers are objects of their own: one taken out earlier is made new again
    // in its own memory.
    if (!s.spare && kept && kept->object)
        s.spare = std::move(kept->object);
    if (s.spare) {
        s.object = std::move(s.spare);
        // The memory stays with the unique_ptr while flags, activation state and broadphase links
        // start from their defaults.
        s.object->~btCollisionObject();
        new (s.object.get()) btCollisionObject();
    } else {
        s.object = std::make_unique<btCollisionObject>();
    }
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.built.shape.get());
    o.setWorldTransform(pose);
    o.setFriction(collider->friction());
    o.setRestitution(collider->bounciness());
    int flags = o.getCollisionFlags();
    // Overlaps are still detected, but the solver does not push anything apart.
    if (s.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |=
        body >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // The step refreshes the boxes of active objects only, as forced updates are off. Statics
    // sleep and cost nothing, while triggers on a body stay awake so that their boxes follow it.
    if (body < 0)
        o.setActivationState(ISLAND_SLEEPING);
    else
        o.setActivationState(DISABLE_DEACTIVATION);
    Tag(o, collider->handle(), index, ObjectKind::Shape);
    const int group = int(1u << s.layer);
    world.addCollisionObject(&o, group, int(layerMasks[size_t(s.layer)]));
    ++addedSinceOptimize;
    s.inWorld = true;
    if (body < 0)
        WakeAround(o);  // sleeping bodies would not notice a new static beside them
    // The pose has just been read, so PreStep need not apply it again.
    collider->transform().hasChanged = false;
}

// Computes mass distribution, compound and settings afresh and puts the body into the world.
// TakeOut must have run before, since Bullet does not expect an object it already holds to be
// added again.
void PhysicsWorld::Impl::RebuildBody(int index) {
    BodyRecord& b = bodies[size_t(index)];
    // Cleared before the early returns, so a body that stays out now can still be queued by a
    // later change.
    b.rebuilding = false;
    Rigidbody* rb = b.rigidbody.Get();
    if (!rb)
        return;
    Transform& t = rb->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    if (!Finite(position) || !Finite(rotation)) {
        log::Error("Physics: rigid body '{}' has a non-finite pose; it stays out of the world",
                   rb->gameObject().name());
        return;
    }

    // Refresh the children's offsets and find the centre of mass.
    float totalVolume = 0.0f;
    Vec3 weighted(0.0f);
    uint32_t layerBits = 0;
    float friction = 0.0f, bounciness = 0.0f;
    for (int s : b.solids) {
        ShapeRecord& rec = shapes[size_t(s)];
        // The lower bound keeps flat or empty shapes in the average and keeps the division by
        // totalVolume below from being by zero.
        const float volume = std::max(rec.built.volume, 1e-6f);
        totalVolume += volume;
        // The centres are averaged by volume: volumes 1 and 3 at x = 0 and x = 4 give a centre of
        // mass at x = 3.
        weighted += ToVec(rec.local.getOrigin()) * volume;
        layerBits |= 1u << rec.layer;
        if (Collider* c = rec.collider.Get()) {
            friction += c->friction();
            bounciness += c->bounciness();
        }
    }
    for (int s : b.triggers)
        layerBits |= 1u << shapes[size_t(s)].layer;
    // A body without colliders would have no group bit and meet nothing, so it takes the layer of
    // its own object.
    if (layerBits == 0)
        layerBits = 1u << rb->gameObject().layer();
    const Vec3 autoCom = totalVolume > 0.0f ? weighted / totalVolume : Vec3(0.0f);
    // A centre set by the user wins. Otherwise the computed one is used and written back, so the
    // component reports the value in force.
    b.com = rb->comSet_ ? rb->com_ : autoCom;
    if (!rb->comSet_)
        rb->com_ = autoCom;
    // Bullet turns a body about its origin, so the children are stored relative to the centre of
    // mass.
    const btTransform comShift(btQuaternion::getIdentity(), ToBt(-b.com));

    b.compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    const float mass = rb->mass();
    // Inertia: each child's own, moved to the centre of mass; the diagonal is kept.
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int s : b.solids) {
        ShapeRecord& rec = shapes[size_t(s)];
        const btTransform child = comShift * rec.local;
        b.compound->addChildShape(child, rec.built.shape.get());
        // Mass is shared out by volume, as if the density were even: a mass of 10 over volumes 1
        // and 3 gives 2.5 and 7.5.
        const float share = mass * std::max(rec.built.volume, 1e-6f) / totalVolume;
        btVector3 own;
        rec.built.shape->calculateLocalInertia(share, own);
        // The shape's inertia is given about its own axes; R * I * R^T expresses it along the axes
        // of the body.
        const btMatrix3x3& r = child.getBasis();
        const btMatrix3x3 rotated =
            r * btMatrix3x3(own.x(), 0, 0, 0, own.y(), 0, 0, 0, own.z()) * r.transpose();
        const btVector3 d = child.getOrigin();
        const float d2 = d.length2();
        // The parallel axis term, d² on the diagonal minus the products of d. A share of 2 at
        // offset (3, 0, 0) adds 18 about y and z and nothing about x.
        btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                          d2 - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                          d2 - d.z() * d.z());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                inertia[i][j] += rotated[i][j] + shift[i][j] * share;
    }
    btVector3 diagonal(inertia[0][0], inertia[1][1], inertia[2][2]);
    if (b.solids.empty())
        diagonal = btVector3(1, 1, 1) * (0.1f * mass);  // a body without colliders: a small ball

    // Bullet turns a zero inertia into a zero inverse, so torque and contacts cannot start a spin
    // about that local axis.
    const RigidbodyConstraints frozen = rb->constraints();
    if (HasAny(frozen, RigidbodyConstraints::FreezeRotationX))
        diagonal.setX(0);
    if (HasAny(frozen, RigidbodyConstraints::FreezeRotationY))
        diagonal.setY(0);
    if (HasAny(frozen, RigidbodyConstraints::FreezeRotationZ))
        diagonal.setZ(0);

    // The Bullet body is made once and lives through later rebuilds. The component's stored speeds
    // are therefore applied here alone and do not overwrite those of a moving body.
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), diagonal);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setLinearVelocity(ToBt(rb->velocity_));
        b.body->setAngularVelocity(ToBt(rb->angularVelocity_));
        rb->body_ = b.body.get();
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(b.compound.get());
    const bool wasKinematic = b.kinematic;
    b.kinematic = rb->isKinematic();
    if (wasKinematic && !b.kinematic) {
        // The speed Bullet derived from the kinematic moves is not the body's own.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    // Bullet's pose is that of the centre of mass: an unrotated object at (0, 5, 0) with its
    // centre at (0, -1, 0) is placed at (0, 4, 0).
    body.setWorldTransform(ToBt(position, rotation) *
                           btTransform(btQuaternion::getIdentity(), ToBt(b.com)));
    // With both poses equal, the placement is not taken for a movement.
    body.setInterpolationWorldTransform(body.getWorldTransform());
    // Gyroscopic terms would fight frozen axes; the engine's bodies do without.
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    // Read before setMassProps, which marks a body of zero mass as static. Writing these flags
    // back afterwards leaves a kinematic body kinematic alone.
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setMassProps(mass, diagonal);
    }
    body.setCollisionFlags(flags);
    // The world inertia is derived from the local inertia and the rotation, so both must be set by
    // now.
    body.updateInertiaTensor();
    body.setLinearFactor(
        btVector3(HasAny(frozen, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                  HasAny(frozen, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                  HasAny(frozen, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    // Bullet's damping stays off because PreStep applies drag itself; otherwise speed would be
    // reduced twice.
    body.setDamping(0, 0);
    body.setSleepingThresholds(0.1f, 0.1f);
    // Bullet stores gravity as a force computed from the mass, so this has to follow setMassProps.
    body.setGravity(rb->useGravity() ? ToBt(gravity) : btVector3(0, 0, 0));
    if (!b.solids.empty()) {
        // One Bullet body has one surface, so it gets the plain average: frictions 0.2 and 0.8
        // give 0.5 for the whole body.
        body.setFriction(friction / float(b.solids.size()));
        body.setRestitution(bounciness / float(b.solids.size()));
    }
    // Kinematic bodies and cars (whose wheels push them every step) never sleep.
    const bool awake = b.kinematic || !b.wheels.empty();
    // The forced variant is needed because setActivationState leaves DISABLE_DEACTIVATION in
    // place, and a body that stops being kinematic must be able to sleep again.
    body.forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    Tag(body, rb->handle(), index, ObjectKind::Body);
    world.addRigidBody(&body, int(layerBits), int(MaskForLayers(layerBits)));
    ++addedSinceOptimize;
    b.inWorld = true;
    t.hasChanged = false;
    // TakeOut dropped this body's joints, and others may have been waiting for it to enter the
    // world.
    jointsPending = true;

    // Triggers riding on the body follow it from their offsets.
    for (int s : b.triggers)
        if (ShapeRecord& rec = shapes[size_t(s)]; rec.object)
            rec.object->setWorldTransform(ToBt(position, rotation) * rec.local);
}

void PhysicsWorld::Impl::Rebalance() {
    broadphase.optimize();
    addedSinceOptimize = 0;
}

// Applies the queued changes, and returns at once when there are none, so callers can use it
// freely before they need an up-to-date world.
void PhysicsWorld::Impl::Flush() {
    if (dirtyShapes.empty() && dirtyBodies.empty() && rebuildBodies.empty() && !wheelsDirty &&
        !orderDirty && !jointsPending)
        return;
    // Remembered so that the size of this batch can be told from objects added in earlier ones.
    const int addedBeforeFlush = addedSinceOptimize;
    // Bodies that change are taken out first, so no shape is freed under a live compound.
    // The lists are swapped with kept ones (a change may queue more), so both keep their room.
    std::vector<int>& bodyList = flushBodies;
    bodyList.clear();
    bodyList.swap(dirtyBodies);
    for (int b : bodyList) {
        bodies[size_t(b)].queued = false;
        if (bodies[size_t(b)].used)
            TakeOut(b);
    }
    for (size_t i = 0; i < dirtyShapes.size(); ++i) {  // attaching may queue more
        const int s = dirtyShapes[i];
        ShapeRecord& rec = shapes[size_t(s)];
        rec.queued = false;
        // Skips freed slots and second entries for an index that has already been handled.
        if (!rec.used || !rec.dirty)
            continue;
        rec.dirty = false;
        // Done even when the collider is gone or disabled, so its old object does not stay in the
        // world.
        DetachShape(s);
        Collider* c = rec.collider.Get();
        if (c && c->isActiveAndEnabled())
            AttachShape(s);
    }
    dirtyShapes.clear();
    std::vector<int>& rebuild = flushRebuild;
    rebuild.clear();
    rebuild.swap(rebuildBodies);
    // Runs after the whole shape queue, so a body with five changed colliders is rebuilt once with
    // its list complete.
    for (int b : rebuild)
        if (bodies[size_t(b)].used)
            RebuildBody(b);
    if (jointsPending)
        BuildJoints();

    if (wheelsDirty) {
        wheelsDirty = false;
        // Wheel links are found again from scratch, since a body that appears or goes can change
        // the owner of wheels anywhere below it.
        for (BodyRecord& b : bodies)
            b.wheels.clear();
        for (size_t i = 0; i < wheels.size(); ++i) {
            WheelRecord& w = wheels[i];
            w.body = -1;
            WheelCollider* wheel = w.wheel.Get();
            if (!w.used || !wheel)
                continue;
            w.body = FindBodyFor(wheel->transform());
            if (w.body >= 0) {
                BodyRecord& b = bodies[size_t(w.body)];
                b.wheels.push_back(int(i));
                // RebuildBody ran before the wheel lists were filled, so a new car is kept from
                // sleeping here.
                if (b.body && !b.kinematic)
                    b.body->forceActivationState(DISABLE_DEACTIVATION);
            }
        }
    }
    // Objects go into the broadphase's trees one by one, in build order, which leaves a whole
    // city's worth of them lopsided: every ray and sweep would walk deep branches. After a
    // large batch (one flush's worth, or a scene's load) the trees are rebuilt balanced. The
    // few objects a pooled car brings back each time are left to the trees' own upkeep, or
    // every so many respawns one frame would pay for rebuilding the whole city's trees.
    if (addedSinceOptimize - addedBeforeFlush >= kRebalanceAfter)
        Rebalance();
    if (orderDirty) {
        orderDirty = false;
        bodyOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].used)
                bodyOrder.push_back(int(i));
        // By depth, then by index: the order a stable sort gives, without its buffer.
        std::sort(bodyOrder.begin(), bodyOrder.end(), [this](int a, int b) {
            // Depths 2, 0, 0 for bodies 0, 1, 2 give the order 1, 2, 0, so a parent comes before
            // the bodies below it.
            const int da = bodies[size_t(a)].depth, db = bodies[size_t(b)].depth;
            return da != db ? da < db : a < b;
        });
    }
}

void PhysicsWorld::SyncPending() {
    impl_->Flush();
}

void PhysicsWorld::SceneLoaded() {
    impl_->Flush();
    // Adds up several smaller flushes that each stayed under the limit. If the flush above has
    // just rebalanced, the count is 0 and nothing is done twice.
    if (impl_->addedSinceOptimize >= Impl::kRebalanceAfter)
        impl_->Rebalance();
}

// ---- The step --------------------------------------------------------------------------

void PhysicsWorld::Impl::PreStep(float dt) {
    // Static colliders and triggers follow their transforms; layer and scale changes rebuild.
    bool rebuilt = false;
    for (size_t i = 0; i < shapes.size(); ++i) {
        ShapeRecord& s = shapes[i];
        if (!s.used)
            continue;
        Collider* c = s.collider.Get();
        if (!c)
            continue;
        Transform& t = c->transform();
        // The group and mask are fixed when an object enters the world, so a new layer means
        // attaching again. Solids on a body are checked too, because its group is made from their
        // layers.
        if (c->gameObject().layer() != s.layer) {
            MarkShape(int(i));
            rebuilt = true;
            continue;
        }
        // Shapes on a body take their pose from it: solids through the compound, triggers in the
        // last loop below.
        if (s.body >= 0 || !s.object || !t.hasChanged)
            continue;
        if (t.lossyScale() != s.scale) {
            MarkShape(int(i));
            rebuilt = true;
            continue;
        }
        const btTransform pose = ShapeWorldPose(*c, c->shapeCenter());
        // Cleared before the check, so a bad pose is not tried again until the transform changes
        // once more.
        t.hasChanged = false;
        if (!FinitePose(pose)) {
            // The flag limits the log to one message until a finite pose has been seen.
            if (!s.badPoseLogged)
                log::Error(
                    "Physics: collider '{}' was moved to a non-finite pose; it stays "
                    "where it was",
                    c->gameObject().name());
            s.badPoseLogged = true;
            continue;
        }
        s.badPoseLogged = false;
        WakeAround(*s.object);  // at the old place and the new one
        s.object->setWorldTransform(pose);
        // Static objects sleep, so the step itself would leave their box at the old place.
        world.updateSingleAabb(s.object.get());
        WakeAround(*s.object);
    }
    // Flushed now rather than at the next step, so this one already runs with the new layers and
    // scales.
    if (rebuilt)
        Flush();

    for (int index : bodyOrder) {
        BodyRecord& b = bodies[size_t(index)];
        Rigidbody* rb = b.rigidbody.Get();
        if (!b.body || !b.inWorld || !rb)
            continue;
        btRigidBody& body = *b.body;
        Transform& t = rb->transform();
        // WriteBack and RebuildBody clear the flag after their own work, so finding it set here
        // means a move from outside the simulation.
        if (t.hasChanged) {
            t.hasChanged = false;
            const Vec3 position = t.position();
            const Quat rotation = t.rotation();
            if (!Finite(position) || !Finite(rotation)) {
                if (!b.badPoseLogged)
                    log::Error(
                        "Physics: rigid body '{}' was moved to a non-finite pose; it "
                        "stays where it was",
                        rb->gameObject().name());
                b.badPoseLogged = true;
            } else {
                b.badPoseLogged = false;
                const btTransform pose = ToBt(position, glm::normalize(rotation)) *
                                         btTransform(btQuaternion::getIdentity(), ToBt(b.com));
                body.setWorldTransform(pose);
                // A kinematic body moved by its transform or MovePosition carries the
                // velocity of the move; a teleport (and every dynamic move) does not.
                if (!b.kinematic || b.teleport)
                    body.setInterpolationWorldTransform(pose);
                // The world inertia depends on the rotation, which may just have changed.
                body.updateInertiaTensor();
                body.activate();
                world.updateSingleAabb(&body);
            }
        }
        // Cleared whether it was used or not, so a teleport affects one step.
        b.teleport = false;
        // WriteBack returns the body to this pose if the step yields values that are not finite.
        b.preStepPose = body.getWorldTransform();
        if (b.kinematic) {
            b.preStepVelocity = Vec3(0.0f);
            continue;
        }
        if (!body.isActive())
            continue;
        // Dividing by 1 + drag * dt slows the body without turning it round, even for a large
        // drag, where 1 - drag * dt would go negative. Drag 2 with dt 0.02 takes a speed of 10 to
        // about 9.62.
        btVector3 v = body.getLinearVelocity() * (1.0f / (1.0f + rb->drag() * dt));
        btVector3 w = body.getAngularVelocity() * (1.0f / (1.0f + rb->angularDrag() * dt));
        // Spin above the limit is scaled down along its own axis: 10 against a limit of 7 is
        // multiplied by 0.7. Comparing squares saves the root in the usual case.
        const float maxW = rb->maxAngularVelocity();
        if (w.length2() > maxW * maxW)
            w *= maxW / w.length();
        body.setLinearVelocity(v);
        // The zeroed inertia blocks new spin about frozen axes, but not spin the body already has,
        // so that is taken out here.
        body.setAngularVelocity(ToBt(rb->RemoveFrozenSpin(ToVec(w))));
        b.preStepVelocity = ToVec(v);
    }

    for (BodyRecord& b : bodies) {
        if (!b.used || !b.body || b.triggers.empty())
            continue;
        // Undoes the centre of mass shift, because the trigger offsets are relative to the
        // object's transform. This runs after the loop above, when the bodies already have their
        // poses for the step.
        const btTransform objectPose =
            b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        for (int s : b.triggers)
            if (ShapeRecord& rec = shapes[size_t(s)]; rec.object)
                rec.object->setWorldTransform(objectPose * rec.local);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents are written first; in the other order, moving a parent would drag along a child
    // whose world pose had already been set.
    for (int index : bodyOrder) {
        BodyRecord& b = bodies[size_t(index)];
        Rigidbody* rb = b.rigidbody.Get();
        if (!b.body || !b.inWorld || !rb)
            continue;
        Transform& t = rb->transform();
        // A kinematic body follows its transform rather than leading it, and a sleeping one has
        // not moved, so neither is written.
        if (b.kinematic || !b.body->isActive()) {
            t.hasChanged = false;
            continue;
        }
        btRigidBody& body = *b.body;
        const btTransform pose =
            body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        // The velocities are tested as well, since a bad one would spoil the pose in the next step
        // even if this one is still finite.
        if (!FinitePose(pose) || !Finite(body.getLinearVelocity()) ||
            !Finite(body.getAngularVelocity())) {
            log::Error(
                "Physics: rigid body '{}' left the finite range; it is put back where "
                "the step began",
                rb->gameObject().name());
            body.setWorldTransform(b.preStepPose);
            body.setInterpolationWorldTransform(b.preStepPose);
            // The body restarts from rest, because keeping a speed that is not finite would throw
            // it out again.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t.SetPositionAndRotation(ToVec(pose.getOrigin()), ToQuat(pose.getRotation()));
        // The write above was the simulation's own and must not reach the next PreStep as an
        // outside move.
        t.hasChanged = false;
    }
}

// The order is fixed: records must be current before poses are copied in, wheels act on the bodies
// before the step, and poses are written back before the second wheel pass and the contact pass.
void PhysicsWorld::Simulate(float fixedDelta) {
    Impl& impl = *impl_;
    impl.Flush();
    impl.PreStep(fixedDelta);
    impl.StepWheels(fixedDelta);
    // With zero substeps Bullet advances once by exactly this time, without its own accumulator or
    // interpolation, so the caller is the one to supply a steady step.
    impl.world.stepSimulation(fixedDelta, 0);
    impl.WriteBack();
    impl.AfterStepWheels(fixedDelta);
    impl.GatherContacts();
}

void PhysicsWorld::AfterSimulate() {
    // Kept apart from Simulate, so contacts are handed out after the step and the write-back have
    // finished.
    impl_->DispatchContacts();
}

}  // namespace engine
