/*
 * Turns Bullet's contact manifolds into enter, stay and exit events between pairs of colliders and
 * passes them to behaviours. GatherContacts files the manifold points under pairs keyed by two
 * shape indices, stamps the pairs it touched and writes one event per pair; DispatchContacts then
 * delivers those events, followed by the exits that DropPairsOf queued. Ended pairs go to a spare
 * list and events are refilled in place, so their point lists keep their room. Each shape's
 * pairCount has to match the pairs in the map that name it, because DropPairsOf trusts a zero and
 * skips its search.
 */
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SendToBehaviours.h"

namespace engine {

using namespace physics;

namespace {

constexpr size_t kMaxPointsPerPair = 8;

// The first index fills the upper half and the second the lower, so 1 and 2 give 0x100000002. The
// order matters: GatherContacts passes the smaller index first, which gives two shapes a single
// key.
uint64_t PairKey(int a, int b) {
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

// Fills `c` in place, so the contact list keeps its capacity from step to step.
void FillCollision(Collision& c, const ContactEvent& e, bool forA) {
    // The impulse is summed over the points below, and the object is reused from event to event,
    // so it has to start from zero.
    c.impulse = Vec3(0.0f);
    c.contacts.clear();
    Collider* other = (forA ? e.b : e.a).Get();
    c.collider = forA ? e.b : e.a;
    c.gameObject = other ? Ref<GameObject>(&other->gameObject()) : Ref<GameObject>();
    c.rigidbody = forA ? e.bodyB : e.bodyA;
    // Velocity of the other side as seen from this one. If A moves at 10 along x and B stands
    // still, A is told -10 and B is told +10.
    c.relativeVelocity = forA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    // Stored normals point toward the pair's first shape, so B's view needs them turned round.
    const float sign = forA ? 1.0f : -1.0f;
    for (const PointData& p : e.points) {
        ContactPoint cp;
        cp.point = ToVec(p.point);
        cp.normal = ToVec(p.normal) * sign;
        cp.separation = p.separation;
        cp.thisCollider = forA ? e.a : e.b;
        cp.otherCollider = forA ? e.b : e.a;
        c.impulse += cp.normal * p.impulse;
        c.contacts.push_back(cp);
    }
}

}  // namespace

// Pairs come and go as cars pass each other; their map nodes (with the room for points) are
// kept when a pair ends and reused for the next one, so contacts allocate nothing once warm.
std::pair<PhysicsWorld::Impl::PairMap::iterator, bool> PhysicsWorld::Impl::NewPair(uint64_t key) {
    // A pair already in the map comes back untouched, with the points of its last step still in
    // it; the caller clears them.
    if (auto it = pairs.find(key); it != pairs.end())
        return {it, false};
    if (sparePairs.empty()) {
        auto made = pairs.try_emplace(key);
        made.first->second.points.reserve(kMaxPointsPerPair);
        return made;
    }
    // A node's key may be changed only while it is out of the map, hence taking it from the
    // spares, renaming it and inserting it again.
    PairMap::node_type node = std::move(sparePairs.back());
    sparePairs.pop_back();
    node.key() = key;
    PairState& state = node.mapped();
    // The point list is set aside before the state is reset, since assigning a new PairState over
    // it would lose the reserved room.
    std::vector<PointData> points = std::move(state.points);
    points.clear();
    state = PairState{};
    state.points = std::move(points);
    return {pairs.insert(std::move(node)).position, true};
}

// A city's worth of pairs and events made up front, so the first seconds of play (cars
// meeting the kerbs and each other for the first time) allocate nothing either.
void PhysicsWorld::Impl::ReserveContacts(size_t count) {
    pairs.reserve(count);
    sparePairs.reserve(count);
    events.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        // The keys count down from the largest value and are only placeholders: each node is
        // extracted at once. Their upper half stands for index -1, which GatherContacts never
        // files, so they cannot clash with a live pair.
        auto [it, inserted] = pairs.try_emplace(~i);
        it->second.points.reserve(kMaxPointsPerPair);
        sparePairs.push_back(pairs.extract(it));
        events.emplace_back().points.reserve(kMaxPointsPerPair);
    }
}

// Returns the iterator after the erased one, fetched before the node leaves the map. The
// references are reset so that a spare node keeps none to its old colliders. Lowering pairCount
// for both shapes is left to the caller.
PhysicsWorld::Impl::PairMap::iterator PhysicsWorld::Impl::ErasePair(PairMap::iterator it) {
    const auto next = std::next(it);
    PairMap::node_type node = pairs.extract(it);
    node.mapped().colliderA.Reset();
    node.mapped().colliderB.Reset();
    sparePairs.push_back(std::move(node));
    return next;
}

void PhysicsWorld::Impl::GatherContacts() {
    ++stamp;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0)
            continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // Neighbouring points often belong to the same two shapes, so the map is searched only
        // when the key changes. The starting value would need two indices of -1, which are skipped
        // above the lookup.
        uint64_t lastKey = ~uint64_t(0);
        PairState* pair = nullptr;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = manifold->getContactPoint(k);
            // A positive distance is a gap. Points with a gap wider than kContactOffset neither
            // open a pair nor keep one alive.
            if (pt.getDistance() > kContactOffset)
                continue;
            const int s0 = ShapeFor(o0, pt.m_index0);
            const int s1 = ShapeFor(o1, pt.m_index1);
            if (s0 < 0 || s1 < 0 || s0 == s1)
                continue;
            // Shapes 7 and 3 become a = 3 and b = 7 with swapped set, so the order of the bodies
            // in the manifold does not matter.
            const bool swapped = s0 > s1;
            const int a = swapped ? s1 : s0;
            const int b = swapped ? s0 : s1;
            const uint64_t key = PairKey(a, b);
            if (key != lastKey) {
                lastKey = key;
                auto [it, inserted] = NewPair(key);
                pair = &it->second;
                if (inserted) {
                    pair->a = a;
                    pair->b = b;
                    pair->colliderA = shapes[size_t(a)].collider;
                    pair->colliderB = shapes[size_t(b)].collider;
                    pair->trigger = shapes[size_t(a)].trigger || shapes[size_t(b)].trigger;
                    pair->fresh = true;
                    ++shapes[size_t(a)].pairCount;
                    ++shapes[size_t(b)].pairCount;
                }
                // The first point of a step drops the points of the step before; another manifold
                // with the same pair adds to the list.
                if (pair->stamp != stamp) {
                    pair->stamp = stamp;
                    pair->points.clear();
                }
            }
            if (pair->points.size() >= kMaxPointsPerPair)
                continue;
            // Bullet's normal points from body 1 toward body 0; ours toward the pair's first.
            const btVector3 normal = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            pair->points.push_back(
                PointData{(pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, normal,
                          pt.getDistance(), pt.getAppliedImpulse()});
        }
    }

    // The events are kept from step to step and refilled, points and all, so a steady stream
    // of contacts allocates nothing.
    eventCount = 0;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& p = it->second;
        if (eventCount == events.size())  // with room for a pair's points, whichever it gets
            events.emplace_back().points.reserve(kMaxPointsPerPair);
        ContactEvent& e = events[eventCount++];
        e.points.clear();
        e.bodyA.Reset();
        e.bodyB.Reset();
        e.velocityA = e.velocityB = Vec3(0.0f);
        e.trigger = p.trigger;
        e.a = p.colliderA;
        e.b = p.colliderB;
        const ShapeRecord& sa = shapes[size_t(p.a)];
        const ShapeRecord& sb = shapes[size_t(p.b)];
        if (sa.body >= 0) {
            e.bodyA = bodies[size_t(sa.body)].rigidbody;
            e.velocityA = bodies[size_t(sa.body)].preStepVelocity;
        }
        if (sb.body >= 0) {
            e.bodyB = bodies[size_t(sb.body)].rigidbody;
            e.velocityB = bodies[size_t(sb.body)].preStepVelocity;
        }
        // A pair touched in steps 5 to 7 gives Enter, Stay, Stay and then Exit in step 8, when its
        // stamp lags behind.
        if (p.stamp == stamp) {
            e.phase = p.fresh ? Phase::Enter : Phase::Stay;
            p.fresh = false;
            if (!p.trigger)
                e.points.assign(p.points.begin(), p.points.end());
            ++it;
        } else {
            e.phase = Phase::Exit;
            --shapes[size_t(p.a)].pairCount;
            --shapes[size_t(p.b)].pairCount;
            // The event holds its own copies of the references by now, so the pair's may be reset.
            it = ErasePair(it);
        }
    }
}

// Ends every pair of one shape. Exits are queued, not sent, so no handler runs while the map is
// being walked.
void PhysicsWorld::Impl::DropPairsOf(int shape, bool sendExits) {
    if (shapes[size_t(shape)].pairCount == 0)
        return;
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& p = it->second;
        if (p.a != shape && p.b != shape) {
            ++it;
            continue;
        }
        if (!sendExits) {
            --shapes[size_t(p.a)].pairCount;
            --shapes[size_t(p.b)].pairCount;
            it = ErasePair(it);
            continue;
        }
        ContactEvent e;
        e.phase = Phase::Exit;
        e.trigger = p.trigger;
        e.a = p.colliderA;
        e.b = p.colliderB;
        if (int body = shapes[size_t(p.a)].body; body >= 0)
            e.bodyA = bodies[size_t(body)].rigidbody;
        if (int body = shapes[size_t(p.b)].body; body >= 0)
            e.bodyB = bodies[size_t(body)].rigidbody;
        pendingExits.push_back(std::move(e));
        --shapes[size_t(p.a)].pairCount;
        --shapes[size_t(p.b)].pairCount;
        it = ErasePair(it);
    }
}

void PhysicsWorld::Impl::Deliver(ContactEvent& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    // If either collider no longer resolves, neither side hears of the event, not even of an exit.
    if (!a || !b)
        return;
    Rigidbody* bodyA = e.bodyA.Get();
    Rigidbody* bodyB = e.bodyB.Get();
    if (e.trigger) {
        switch (e.phase) {
            case Phase::Enter:
                SendToBoth(*a, bodyA, "OnTriggerEnter",
                           [b](Behaviour& r) { r.OnTriggerEnter(*b); });
                SendToBoth(*b, bodyB, "OnTriggerEnter",
                           [a](Behaviour& r) { r.OnTriggerEnter(*a); });
                break;
            case Phase::Stay:
                SendToBoth(*a, bodyA, "OnTriggerStay", [b](Behaviour& r) { r.OnTriggerStay(*b); });
                SendToBoth(*b, bodyB, "OnTriggerStay", [a](Behaviour& r) { r.OnTriggerStay(*a); });
                break;
            case Phase::Exit:
                SendToBoth(*a, bodyA, "OnTriggerExit", [b](Behaviour& r) { r.OnTriggerExit(*b); });
                SendToBoth(*b, bodyB, "OnTriggerExit", [a](Behaviour& r) { r.OnTriggerExit(*a); });
                break;
        }
        return;
    }
    // Both views are filled before the first handler runs. They belong to the world and are
    // overwritten by the next collision event.
    Collision& forA = collisionA;
    Collision& forB = collisionB;
    FillCollision(forA, e, true);
    FillCollision(forB, e, false);
    switch (e.phase) {
        case Phase::Enter:
            SendToBoth(*a, bodyA, "OnCollisionEnter",
                       [&forA](Behaviour& r) { r.OnCollisionEnter(forA); });
            SendToBoth(*b, bodyB, "OnCollisionEnter",
                       [&forB](Behaviour& r) { r.OnCollisionEnter(forB); });
            break;
        case Phase::Stay:
            SendToBoth(*a, bodyA, "OnCollisionStay",
                       [&forA](Behaviour& r) { r.OnCollisionStay(forA); });
            SendToBoth(*b, bodyB, "OnCollisionStay",
                       [&forB](Behaviour& r) { r.OnCollisionStay(forB); });
            break;
        case Phase::Exit:
            SendToBoth(*a, bodyA, "OnCollisionExit",
                       [&forA](Behaviour& r) { r.OnCollisionExit(forA); });
            SendToBoth(*b, bodyB, "OnCollisionExit",
                       [&forB](Behaviour& r) { r.OnCollisionExit(forB); });
            break;
    }
}

void PhysicsWorld::Impl::FlushPendingExits() {
    // Only the outermost caller clears the flag; DispatchContacts still needs it set after this
    // returns.
    const bool outer = !dispatching;
    dispatching = true;
    // An exit handler may switch off more colliders: their exits join the queue.
    for (size_t i = 0; i < pendingExits.size(); ++i) {
        // Moved out first, because a handler that queues another exit may make the vector
        // reallocate.
        ContactEvent e = std::move(pendingExits[i]);
        Deliver(e);
    }
    pendingExits.clear();
    if (outer)
        dispatching = false;
}

void PhysicsWorld::Impl::DispatchContacts() {
    if (eventCount == 0 && pendingExits.empty())
        return;
    dispatching = true;
    for (size_t i = 0; i < eventCount; ++i)
        Deliver(events[i]);
    // Only the count is reset; the events stay for GatherContacts to refill.
    eventCount = 0;
    FlushPendingExits();
    dispatching = false;
}

}  // namespace engine
