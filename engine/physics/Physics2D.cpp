/*
 * Finds overlaps between 2D colliders and reports them as enter and exit callbacks, without moving
 * anything. Simulate takes a snapshot of the registered shapes, compares them pair by pair and
 * queues events; AfterSimulate delivers them later, so callbacks do not run while the pair table
 * is being walked. The table remembers which pairs were touching, which is how a new contact is
 * told from a lasting one. Colliders hold their slot number in the entry list, and pairs are keyed
 * by those numbers, so a slot must be cleared of pairs before it is reused.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SendToBehaviours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Counterclockwise for positive angles: (1, 0) turned by pi/2 gives (0, 1). The box tests pass the
// negated angle to go from world to box space.
Vec2 Rotate(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

bool InBox(const Shape2D& box, Vec2 p) {
    const Vec2 local = Rotate(p - box.center, -box.angle);
    // Points on the edge count as inside.
    return std::abs(local.x) <= box.halfExtents.x && std::abs(local.y) <= box.halfExtents.y;
}

std::array<Vec2, 4> Corners(const Shape2D& box) {
    const Vec2 h = box.halfExtents;
    return {box.center + Rotate(Vec2(-h.x, -h.y), box.angle),
            box.center + Rotate(Vec2(h.x, -h.y), box.angle),
            box.center + Rotate(Vec2(h.x, h.y), box.angle),
            box.center + Rotate(Vec2(-h.x, h.y), box.angle)};
}

bool CircleCircle(const Shape2D& a, const Shape2D& b, Vec2& point, Vec2& normal) {
    const Vec2 d = a.center - b.center;
    const float dist = glm::length(d);
    if (dist > a.radius + b.radius)
        return false;
    normal = dist > 1e-6f ? d / dist : Vec2(0.0f, 1.0f);
    // The point lies midway through the overlap. With both radii 1, b at the origin and a at (1.5,
    // 0), the overlap is 0.5 and the point is (0.75, 0). Coincident centres have no direction, so
    // the normal above falls back to up.
    point = b.center + normal * (b.radius - (a.radius + b.radius - dist) * 0.5f);
    return true;
}

// Normal from the box toward the circle.
bool CircleBox(const Shape2D& circle, const Shape2D& box, Vec2& point, Vec2& normal) {
    const Vec2 local = Rotate(circle.center - box.center, -box.angle);
    // In the box's own space, clamping the circle's centre gives the nearest point of the box; a
    // centre inside is its own nearest point.
    const Vec2 q = glm::clamp(local, -box.halfExtents, box.halfExtents);
    const Vec2 diff = local - q;
    const float dist = glm::length(diff);
    if (dist > circle.radius)
        return false;
    Vec2 n;
    if (dist > 1e-6f) {
        n = diff / dist;
    } else {  // centre inside: out through the nearest side
        // The distance to each side decides the way out. For half extents (2, 1) and a centre at
        // (1.5, 0) the gaps are 0.5 and 1, so the normal is (1, 0).
        const Vec2 gap = box.halfExtents - glm::abs(local);
        n = gap.x < gap.y ? Vec2(local.x >= 0.0f ? 1.0f : -1.0f, 0.0f)
                          : Vec2(0.0f, local.y >= 0.0f ? 1.0f : -1.0f);
    }
    normal = Rotate(n, box.angle);
    point = box.center + Rotate(q, box.angle);
    return true;
}

// Separating axes; the normal points from b toward a.
bool BoxBox(const Shape2D& a, const Shape2D& b, Vec2& point, Vec2& normal) {
    // Two rectangles are apart exactly when a gap shows along one of their edge directions, and
    // opposite edges share a direction, so two axes per box are enough.
    const std::array<Vec2, 4> axes = {Rotate(Vec2(1, 0), a.angle), Rotate(Vec2(0, 1), a.angle),
                                      Rotate(Vec2(1, 0), b.angle), Rotate(Vec2(0, 1), b.angle)};
    const Vec2 d = a.center - b.center;
    float best = math::kInfinity;
    for (const Vec2& axis : axes) {
        // Half the length of the box's shadow on this axis. The boxes overlap along it when the
        // two halves add up to at least the distance between centres.
        const float ra = a.halfExtents.x * std::abs(glm::dot(axes[0], axis)) +
                         a.halfExtents.y * std::abs(glm::dot(axes[1], axis));
        const float rb = b.halfExtents.x * std::abs(glm::dot(axes[2], axis)) +
                         b.halfExtents.y * std::abs(glm::dot(axes[3], axis));
        const float overlap = ra + rb - std::abs(glm::dot(d, axis));
        if (overlap < 0.0f)
            return false;
        // The axis with the least overlap is the shortest way apart, and so becomes the normal. On
        // a tie the earlier axis stays.
        if (overlap < best) {
            best = overlap;
            normal = glm::dot(d, axis) >= 0.0f ? axis : -axis;
        }
    }
    Vec2 sum(0.0f);
    int count = 0;
    for (const Vec2& c : Corners(a))
        if (InBox(b, c)) {
            sum += c;
            ++count;
        }
    for (const Vec2& c : Corners(b))
        if (InBox(a, c)) {
            sum += c;
            ++count;
        }
    // Averages the corners that lie inside the other box. Two bars crossed like a plus sign
    // overlap with no corner inside, so the midpoint between the centres stands in.
    point = count > 0 ? sum / float(count) : (a.center + b.center) * 0.5f;
    return true;
}

// Packs both slots into one key, so (1, 2) and (2, 1) differ; callers must order them first. Going
// through uint32_t keeps a sign from spreading into the upper half.
uint64_t PairKey(int a, int b) {
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}

}  // namespace

Physics2D::Physics2D(Engine& engine) : engine_(engine) {}

Physics2D::~Physics2D() {
    for (Entry& e : entries_)
        if (Collider2D* c = e.collider.Get()) {
            // Colliders may outlive this world, and their destructors and OnDisable call into
            // world_ if it is set.
            c->world_ = nullptr;
            c->entry_ = -1;
        }
    engine_.RemoveSystem(this);
}

Physics2D& Physics2D::Of(Engine& engine) {
    return engine.GetOrCreateSystem<Physics2D>();
}

// The normal points from b toward a. On a miss the outputs are left untouched, and either may be
// null.
bool Physics2D::Overlap(const Shape2D& a, const Shape2D& b, Vec2* point, Vec2* normal) {
    Vec2 p(0.0f), n(0.0f);
    bool hit;
    using K = Shape2D::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle) {
        hit = CircleCircle(a, b, p, n);
    } else if (a.kind == K::Circle) {
        hit = CircleBox(a, b, p, n);
    } else if (b.kind == K::Circle) {
        hit = CircleBox(b, a, p, n);
        // CircleBox reports box toward circle, here a toward b, so it is turned round to keep the
        // rule.
        n = -n;
    } else {
        hit = BoxBox(a, b, p, n);
    }
    if (hit && point)
        *point = p;
    if (hit && normal)
        *normal = n;
    return hit;
}

// Returns the first match in slot order, not the nearest one. Shapes are computed afresh, so the
// answer does not depend on the last step.
Collider2D* Physics2D::OverlapPoint(Vec2 point) const {
    for (const Entry& e : entries_) {
        Collider2D* c = e.collider.Get();
        if (!e.used || !c || !c->isActiveAndEnabled())
            continue;
        const Shape2D shape = c->WorldShape();
        const bool inside = shape.kind == Shape2D::Kind::Circle
                                ? glm::length(point - shape.center) <= shape.radius
                                : InBox(shape, point);
        if (inside)
            return c;
    }
    return nullptr;
}

void Physics2D::Add(Collider2D& collider) {
    // A collider that already has a slot keeps it, so adding twice is harmless.
    if (collider.entry_ >= 0)
        return;
    int index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = int(entries_.size());
        entries_.emplace_back();
    }
    // A fresh entry replaces whatever the slot's former user left, including its last position.
    entries_[size_t(index)] = Entry{true, Ref<Collider2D>(&collider)};
    collider.world_ = this;
    collider.entry_ = index;
}

// Forgets the collider and its pairs at once. Trigger pairs leave an exit event behind if asked
// for; collision pairs end silently, as they have no exit callback. Inside a callback the exits
// wait for the delivery already running, otherwise they go out before this returns.
void Physics2D::Remove(Collider2D& collider, bool sendExits) {
    const int index = collider.entry_;
    if (index < 0)
        return;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        const Pair& p = it->second;
        if (p.a != index && p.b != index) {
            ++it;
            continue;
        }
        if (sendExits && p.trigger)
            pendingExits_.push_back(Event{Event::Kind::TriggerExit, p.colliderA, p.colliderB});
        // Pairs must go before the slot is freed, or the next collider given this number would
        // inherit them and miss its enter events.
        it = pairs_.erase(it);
    }
    entries_[size_t(index)] = Entry{};
    free_.push_back(index);
    collider.entry_ = -1;
    if (sendExits && !dispatching_)
        FlushPendingExits();
}

void Physics2D::ComponentDestroyed(Component& component) {
    if (auto* c = dynamic_cast<Collider2D*>(&component))
        Remove(*c);
}

// One step: refresh shapes and velocities, mark the pairs that overlap with this step's stamp,
// then drop the pairs whose stamp is old.
void Physics2D::Simulate(float fixedDelta) {
    ++stamp_;
    struct Live {
        int entry;
        Shape2D shape;
        const Rigidbody2D* body;
        bool trigger;
    };
    std::vector<Live> live;
    live.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        Collider2D* c = e.collider.Get();
        if (!e.used || !c)
            continue;
        Live l{int(i), c->WorldShape(), c->attachedRigidbody(), c->isTrigger()};
        // Velocity comes from how far the shape's centre moved since the last step: 0.1 units in
        // 0.02 s is 5 units per second. A collider seen for the first time has no earlier position
        // to measure from.
        if (e.placed && fixedDelta > 0.0f)
            e.velocity = (l.shape.center - e.lastCenter) / fixedDelta;
        e.lastCenter = l.shape.center;
        e.placed = true;
        live.push_back(l);
    }
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j) {
            const Live& a = live[i];
            const Live& b = live[j];
            if ((!a.body && !b.body) || a.body == b.body)
                continue;
            Vec2 point, normal;
            if (!Overlap(a.shape, b.shape, &point, &normal))
                continue;
            const bool swap = a.entry > b.entry;
            const Live& first = swap ? b : a;
            const Live& second = swap ? a : b;
            // The lower slot goes first, so a pair finds the same key in each step. If it was
            // there already, renewing the stamp is enough and no second enter event is queued.
            auto [it, inserted] = pairs_.try_emplace(PairKey(first.entry, second.entry));
            Pair& pair = it->second;
            pair.stamp = stamp_;
            if (!inserted)
                continue;
            pair.a = first.entry;
            pair.b = second.entry;
            pair.colliderA = entries_[size_t(first.entry)].collider;
            pair.colliderB = entries_[size_t(second.entry)].collider;
            // Fixed when the contact begins, so changing a trigger flag during the overlap does
            // not alter which events this pair produces.
            pair.trigger = a.trigger || b.trigger;
            Event event{pair.trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter,
                        pair.colliderA, pair.colliderB};
            event.velocityA = entries_[size_t(first.entry)].velocity;
            event.velocityB = entries_[size_t(second.entry)].velocity;
            event.point = point;
            // Overlap gave the normal from b toward a; the event needs it from second toward
            // first.
            event.normal = swap ? -normal : normal;
            events_.push_back(std::move(event));
        }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        // An old stamp means the two no longer overlap or no longer qualify as a pair.
        if (it->second.stamp == stamp_) {
            ++it;
            continue;
        }
        if (it->second.trigger)
            events_.push_back(
                Event{Event::Kind::TriggerExit, it->second.colliderA, it->second.colliderB});
        it = pairs_.erase(it);
    }
}

void Physics2D::Deliver(const Event& e) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    // Events hold references, and either collider may be gone by the time of delivery; then
    // neither side is told.
    if (!a || !b)
        return;
    Rigidbody2D* bodyA = a->attachedRigidbody();
    Rigidbody2D* bodyB = b->attachedRigidbody();
    switch (e.kind) {
        case Event::Kind::TriggerEnter:
            physics::SendToBoth(*a, bodyA, "OnTriggerEnter2D",
                                [b](Behaviour& r) { r.OnTriggerEnter2D(*b); });
            physics::SendToBoth(*b, bodyB, "OnTriggerEnter2D",
                                [a](Behaviour& r) { r.OnTriggerEnter2D(*a); });
            break;
        case Event::Kind::TriggerExit:
            physics::SendToBoth(*a, bodyA, "OnTriggerExit2D",
                                [b](Behaviour& r) { r.OnTriggerExit2D(*b); });
            physics::SendToBoth(*b, bodyB, "OnTriggerExit2D",
                                [a](Behaviour& r) { r.OnTriggerExit2D(*a); });
            break;
        case Event::Kind::CollisionEnter: {
            auto make = [&](bool forA) {
                Collision2D c;
                Collider2D* other = forA ? b : a;
                c.collider = Ref<Collider2D>(other);
                c.otherCollider = Ref<Collider2D>(forA ? a : b);
                c.gameObject = Ref<GameObject>(&other->gameObject());
                c.rigidbody = Ref<Rigidbody2D>(forA ? bodyB : bodyA);
                // Each side sees the other's motion relative to itself. If A falls at (0, -5) onto
                // a resting B, A receives (0, 5) and B receives (0, -5).
                c.relativeVelocity = forA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
                c.contacts.push_back(ContactPoint2D{e.point, forA ? e.normal : -e.normal});
                return c;
            };
            // Both views are built before the first callback runs, so what A's handlers do cannot
            // change the data B receives.
            const Collision2D forA = make(true);
            const Collision2D forB = make(false);
            physics::SendToBoth(*a, bodyA, "OnCollisionEnter2D",
                                [&forA](Behaviour& r) { r.OnCollisionEnter2D(forA); });
            physics::SendToBoth(*b, bodyB, "OnCollisionEnter2D",
                                [&forB](Behaviour& r) { r.OnCollisionEnter2D(forB); });
            break;
        }
    }
}

void Physics2D::FlushPendingExits() {
    const bool outer = !dispatching_;
    dispatching_ = true;
    // A callback may remove another collider and append to this list, so the size is read anew
    // each round and the event is copied before delivery.
    for (size_t i = 0; i < pendingExits_.size(); ++i) {
        const Event e = pendingExits_[i];
        Deliver(e);
    }
    pendingExits_.clear();
    // Only the outermost call clears the flag; when run from AfterSimulate, that function does so
    // itself.
    if (outer)
        dispatching_ = false;
}

void Physics2D::AfterSimulate() {
    if (events_.empty() && pendingExits_.empty())
        return;
    std::vector<Event> batch;
    // Delivery works on its own batch, leaving events_ empty for new ones. Exits caused by these
    // callbacks collect in pendingExits_ and follow after the batch.
    batch.swap(events_);
    dispatching_ = true;
    for (const Event& e : batch)
        Deliver(e);
    FlushPendingExits();
    dispatching_ = false;
}

}  // namespace engine
