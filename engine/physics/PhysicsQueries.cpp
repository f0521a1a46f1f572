/*
 * Answers ray, sphere cast and overlap questions about the Bullet world. The public methods check
 * their input, call Flush, build a QueryFilter and run a visitor or callback that turns Bullet
 * objects into shape indices, from which the colliders are looked up. Rays and ProbeCast walk the
 * broadphase and test boxes, spheres and capsules with their own formulas, while SphereCast and
 * the overlap queries use Bullet's tests. Hits are measured as a fraction from 0 to 1 of the way
 * and become distances only when multiplied by its length. SphereCast and OverlapSphereNonAlloc
 * borrow a list from the world and must swap it back before they return.
 */
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

using namespace physics;

// Looked up when asked, so a hit kept until its collider is gone gives null here.
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.Get();
    return c ? c->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    Collider* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

namespace {

// Rays longer than this are cut; the city is far smaller.
constexpr float kMaxQueryDistance = 100000.0f;

// What a query accepts: layers by the mask, triggers by choice, and never one object (the
// wheel's own body).
struct QueryFilter {
    const PhysicsWorld::Impl* impl = nullptr;
    uint32_t mask = 0;
    bool hitTriggers = true;
    // Compared by address; null leaves nothing out.
    const btCollisionObject* ignore = nullptr;

    // The coarse test, made once for a whole object. Any layer bit shared with the mask is enough,
    // so Shape has to repeat the mask test for the single collider that was hit.
    bool Accepts(const btBroadphaseProxy* proxy) const {
        if (!(uint32_t(proxy->m_collisionFilterGroup) & mask))
            return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore || KindOf(*object) == ObjectKind::None)
            return false;
        return hitTriggers || !impl->IsTrigger(*object);
    }
    // The collider hit, or -1 when its own layer is masked out (a body's children may sit on
    // different layers).
    int Shape(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) const {
        // The child index travels in m_triangleIndex. Without it, ShapeFor can name the collider
        // only if the object has just one.
        const int shape = impl->ShapeFor(object, info ? info->m_triangleIndex : -1);
        // Bit n of the mask stands for layer n: a mask of 5 accepts layers 0 and 2.
        if (shape < 0 || !(mask & (1u << impl->shapes[size_t(shape)].layer)))
            return -1;
        return shape;
    }
};

// What both ray queries share: the broadphase's candidates through the filter, compound
// shapes walked down to their children, and Bullet's own ray test for the forms without an
// exact one. Each leaf shape goes to the query's own Leaf.
template <class Base, class Query>
struct ShapeWalk : Base {
    ShapeWalk(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : from(from), to(to), filter(f) {}

    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter.Accepts(proxy))
            return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        Walk(object, object->getCollisionShape(), object->getWorldTransform(), -1);
        return true;
    }

    // Calls itself for compounds, multiplying the poses so that a leaf receives its pose in the
    // world. A shape that is not in a compound keeps child -1; a child carries its index, which
    // later picks the body's solid in ShapeFor.
    void Walk(const btCollisionObject* object, const btCollisionShape* shape,
              const btTransform& pose, int child) {
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Walk(object, compound->getChildShape(i), pose * compound->getChildTransform(i), i);
            return;
        }
        // Resolved at compile time, so Query must derive from this class and have a Leaf with
        // these parameters.
        static_cast<Query*>(this)->Leaf(object, shape, pose, child);
    }

    // Bullet's ray test of one shape, nearer than `limit` (a fraction of the way).
    bool BulletRay(const btCollisionObject* object, const btCollisionShape* shape,
                   const btTransform& pose, float limit, float& t, btVector3& normal) const {
        btCollisionWorld::ClosestRayResultCallback one(from, to);
        // Lowering the start value makes Bullet pass over hits beyond the limit. On a miss t is
        // simply the limit, so callers must look at the result before using it.
        one.m_closestHitFraction = limit;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(object), shape, pose, one);
        t = one.m_closestHitFraction;
        normal = one.m_hitNormalWorld;
        return one.hasHit();
    }

    btVector3 from, to;
    QueryFilter filter;
};

// Rays walk the broadphase themselves: boxes, spheres and capsules get exact tests (Bullet's
// general convex cast is off by up to a centimetre, which a wheel's suspension feels as
// jitter); hulls and meshes go to Bullet. A ray starting inside a shape does not hit it.
struct RayVisitor final : ShapeWalk<btBroadphaseRayCallback, RayVisitor> {
    struct Hit {
        float fraction;
        btVector3 normal;
        int shape;
    };

    RayVisitor(const btVector3& from, const btVector3& to, const QueryFilter& f, bool all)
        : ShapeWalk(from, to, f), all(all) {
        // Fills the fields of Bullet's ray callback that the broadphase reads for its box tests.
        // The two ends must differ, since normalize divides by the length.
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            // A zero component gets a huge number in place of a division by zero: direction (0, 0,
            // 1) gives a large value for x and y and 1 for z.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // The length of the ray, because the direction above has length one: a ray of 10 units
        // gives 10, not 1.
        m_lambda_max = dir.dot(to - from);
    }

    void Leaf(const btCollisionObject* object, const btCollisionShape* shape,
              const btTransform& pose, int child) {
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
            case SPHERE_SHAPE_PROXYTYPE:
            case CAPSULE_SHAPE_PROXYTYPE: {
                const btTransform inverse = pose.inverse();
                const btVector3 o = inverse * from;
                // Left unnormalised on purpose: t is then the fraction of the whole way, and it
                // means the same in the shape's frame as in the world.
                const btVector3 d = inverse * to - o;
                float t;
                btVector3 normal;
                // The normal comes back in the shape's frame and only needs turning, not moving,
                // hence the basis alone.
                if (Exact(shape, o, d, t, normal))
                    Report(object, child, t, pose.getBasis() * normal);
                return;
            }
            default: {
                float t;
                btVector3 normal;
                // When only the nearest hit counts, the best so far limits the test; when all are
                // wanted, the full length stays open.
                if (BulletRay(object, shape, pose, all ? 1.0f : best, t, normal))
                    Report(object, child, t, normal);
                return;
            }
        }
    }

    // Entry of the segment o + t d (t in 0..1) into a shape at the origin of its own frame.
    static bool Exact(const btCollisionShape* shape, const btVector3& o, const btVector3& d,
                      float& t, btVector3& normal) {
        switch (shape->getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                // The half extents with margin are the box's full size; Bullet's inner extents are
                // smaller by the margin.
                return Box(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), o, d,
                           t, normal);
            case SPHERE_SHAPE_PROXYTYPE:
                return Sphere(btVector3(0, 0, 0),
                              static_cast<const btSphereShape*>(shape)->getRadius(), o, d, t,
                              normal);
            // Only capsules get here, as Leaf sends just the three types. The half height is that
            // of the cylinder, without the caps.
            default: {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                return Capsule(capsule->getUpAxis(), capsule->getHalfHeight(), capsule->getRadius(),
                               o, d, t, normal);
            }
        }
    }

    static bool Box(const btVector3& half, const btVector3& o, const btVector3& d, float& t,
                    btVector3& normal) {
        // Cuts the segment with the three pairs of faces and keeps the latest entry and the
        // earliest exit. With half size 1, start (-3, 0, 0) and way (10, 0, 0), x gives 0.2 and
        // 0.4, so t is 0.2 and the normal points to -x.
        float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
        int axis = -1;
        float side = 0.0f;
        for (int i = 0; i < 3; ++i) {
            // Along this axis the segment hardly moves, so it is either between the two faces all
            // the way or misses the box; dividing would blow up.
            if (std::abs(d[i]) < 1e-12f) {
                if (o[i] < -half[i] || o[i] > half[i])
                    return false;
                continue;
            }
            float near = (-half[i] - o[i]) / d[i];
            float far = (half[i] - o[i]) / d[i];
            if (near > far)
                std::swap(near, far);
            // On a tie the earlier axis stays, so a segment that enters exactly on an edge gets
            // the normal of the lower axis.
            if (near > enter) {
                enter = near;
                axis = i;
                side = d[i] > 0.0f ? -1.0f : 1.0f;
            }
            leave = std::min(leave, far);
        }
        // A start inside has a negative entry and a positive exit, and a box behind has both
        // negative; one test on the entry refuses both.
        if (axis < 0 || enter > leave || enter < 0.0f || enter > 1.0f)
            return false;  // missed, starts inside, or too far
        t = enter;
        normal = btVector3(0, 0, 0);
        normal[axis] = side;
        return true;
    }

    static bool Sphere(const btVector3& c, float r, const btVector3& o, const btVector3& d,
                       float& t, btVector3& normal) {
        // Solves a t² + 2 b t + k = 0 for the distance to the centre being r. As b is half the
        // usual middle term, the factors 4 and 2 drop out. With r = 1, start (-3, 0, 0) and way
        // (10, 0, 0), a = 100, b = -30 and k = 8, so disc is 100 and the hit is (30 - 10) / 100 =
        // 0.2.
        const btVector3 m = o - c;
        const float a = d.length2();
        const float b = m.dot(d);
        const float k = m.length2() - r * r;
        // A negative k means the start lies inside; a tiny a means there is no way to go and would
        // spoil the division.
        if (k < 0.0f || a < 1e-12f)
            return false;
        const float disc = b * b - a * k;
        if (disc < 0.0f)
            return false;
        // The smaller root is where the segment goes in. It is negative when the sphere lies
        // behind the start.
        const float hit = (-b - std::sqrt(disc)) / a;
        if (hit < 0.0f || hit > 1.0f)
            return false;
        t = hit;
        normal = (m + d * hit) / r;
        return true;
    }

    static bool Capsule(int up, float half, float r, const btVector3& o, const btVector3& d,
                        float& t, btVector3& normal) {
        // The capsule is all points within r of a middle line of length 2 * half along axis `up`.
        // Taking the clamped part off leaves the offset from the nearest point of that line, whose
        // length decides whether the start is inside.
        const float axial = std::clamp(o[up], -half, half);
        btVector3 nearest = o;
        nearest[up] = o[up] - axial;
        if (nearest.length2() < r * r)
            return false;  // starts inside
        bool found = false;
        t = BT_LARGE_FLOAT;
        // The side of the cylinder.
        btVector3 op = o, dp = d;
        op[up] = 0.0f;
        dp[up] = 0.0f;
        const float a = dp.length2();
        // A segment parallel to the axis cannot enter through the side, only through a cap.
        if (a > 1e-12f) {
            const float b = op.dot(dp);
            const float k = op.length2() - r * r;
            const float disc = b * b - a * k;
            if (disc >= 0.0f) {
                const float hit = (-b - std::sqrt(disc)) / a;
                const float along = o[up] + d[up] * hit;
                // The formula knows an endless cylinder, so its hit counts only between the two
                // cap centres. With half 1, r 0.5, start 2 units off the axis and a way of 4
                // straight at it, the hit is (8 - 2) / 16 = 0.375.
                if (hit >= 0.0f && hit <= 1.0f && std::abs(along) <= half) {
                    t = hit;
                    normal = (op + dp * hit) / r;
                    found = true;
                }
            }
        }
        // The caps.
        for (float end : {-half, half}) {
            btVector3 c(0, 0, 0);
            c[up] = end;
            float hit;
            btVector3 n;
            // The caps are tested as whole spheres. The part of a sphere inside the capsule can
            // only be reached after the capsule's surface, so the smallest t is still the true
            // entry.
            if (Sphere(c, r, o, d, hit, n) && hit < t) {
                t = hit;
                normal = n;
                found = true;
            }
        }
        return found;
    }

    // The mask is tested per collider before a hit counts, so a masked child in front does not
    // hide an accepted one behind it.
    void Report(const btCollisionObject* object, int child, float fraction,
                const btVector3& normal) {
        btCollisionWorld::LocalShapeInfo info{-1, child};
        const int s = filter.Shape(object, child >= 0 ? &info : nullptr);
        if (s < 0)
            return;
        if (all) {
            hits.push_back(Hit{fraction, normal, s});
        } else if (fraction < best) {
            best = fraction;
            bestNormal = normal;
            bestShape = s;
        }
    }

    bool all;
    // Starts at the far end of the way and only shrinks; it also serves as the limit for Bullet's
    // ray test.
    float best = 1.0f;
    btVector3 bestNormal{0, 1, 0};
    int bestShape = -1;
    // Filled only with `all` set, in the broadphase's order. A body can appear several times, once
    // for each child that was hit.
    std::vector<Hit> hits;
};

// A ray fattened by a radius, for ProbeCast: the candidates come from one box query of the
// broadphase over the whole way, and each is tested by its own form grown by the radius.
struct ProbeVisitor final : ShapeWalk<btBroadphaseAabbCallback, ProbeVisitor> {
    ProbeVisitor(const btVector3& from, const btVector3& to, float radius, const QueryFilter& f)
        : ShapeWalk(from, to, f), radius(radius) {}

    // Moving a sphere against a shape is the same as moving its centre against the shape grown by
    // the radius: a probe of 0.3 against a sphere of 0.5 becomes a ray against a sphere of 0.8.
    void Leaf(const btCollisionObject* object, const btCollisionShape* shape,
              const btTransform& pose, int child) {
        const int type = shape->getShapeType();
        float t = 0.0f;
        btVector3 normal;
        bool found = false;
        if (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
            type == CAPSULE_SHAPE_PROXYTYPE) {
            const btTransform inverse = pose.inverse();
            const btVector3 o = inverse * from;
            const btVector3 d = inverse * to - o;
            if (type == BOX_SHAPE_PROXYTYPE) {
                found =
                    RoundedBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                               radius, o, d, t, normal);
            } else if (type == SPHERE_SHAPE_PROXYTYPE) {
                const float r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
                found = RayVisitor::Sphere(btVector3(0, 0, 0), r, o, d, t, normal);
            } else {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                found = RayVisitor::Capsule(capsule->getUpAxis(), capsule->getHalfHeight(),
                                            capsule->getRadius() + radius, o, d, t, normal);
            }
            normal = pose.getBasis() * normal;
        } else {
            // Hulls and meshes get a plain ray along the centre line; the radius plays no part in
            // this test.
            found = BulletRay(object, shape, pose, best, t, normal);
        }
        // The filter lookup is left for last, after the hit has proved nearer than the best one.
        if (!found || t >= best)
            return;
        btCollisionWorld::LocalShapeInfo info{-1, child};
        const int s = filter.Shape(object, child >= 0 ? &info : nullptr);
        if (s < 0)
            return;
        best = t;
        bestNormal = normal;
        bestShape = s;
    }

    // The box grown by r with rounded edges and corners (what a sphere of radius r sweeps
    // against): the grown box first, then, where the entry point lies beyond an edge or a
    // corner of the box itself, the edges as capsules.
    static bool RoundedBox(const btVector3& half, float r, const btVector3& o, const btVector3& d,
                           float& t, btVector3& normal) {
        const btVector3 grown = half + btVector3(r, r, r);
        if (!RayVisitor::Box(grown, o, d, t, normal)) {
            // Starting inside the grown box but off the rounded one (beyond an edge or a
            // corner, farther than r from the box) the way may still meet an edge; starting
            // within r of the box is starting in it, which is no hit.
            bool inside = true;
            btVector3 nearest;
            for (int i = 0; i < 3; ++i) {
                // The start is inside the grown box only if this holds on all three axes. Without
                // this check, a way that misses the box altogether would go on to the edges.
                inside = inside && std::abs(o[i]) < grown[i];
                nearest[i] = std::clamp(o[i], -half[i], half[i]);
            }
            // With half size 1 and r 0.5, a start at (1.4, 1.4, 0) is about 0.57 from the box's
            // edge, so it is inside the grown box but outside the rounded one.
            if (!inside || (o - nearest).length2() < r * r)
                return false;
            // Passing all three bits and the start itself as `p` tests the three edges that meet
            // at the corner on the start's side.
            return Edges(half, r, o, d, 7, 3, o, t, normal);
        }
        const btVector3 p = o + d * t;
        // Marks the axes on which the entry point lies beyond the box itself. With half size 1 and
        // r 0.5, an entry at (-1.5, 1.2, 0) sets the bits of x and y, giving outside 3 and count
        // 2: the edge along z.
        int outside = 0;
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[i]) > half[i])
                outside |= 1 << i;
        const int count = (outside & 1) + ((outside >> 1) & 1) + ((outside >> 2) & 1);
        // Beyond a face the grown and the rounded box share the same surface, so the first hit
        // stands.
        if (count <= 1)
            return true;  // through a face
        return Edges(half, r, o, d, outside, count, p, t, normal);
    }

    // The box's edges as capsules of radius r: beyond an edge (two bits of `outside`) that
    // edge; beyond a corner (all three) the three that meet there, on the side of `p`.
    static bool Edges(const btVector3& half, float r, const btVector3& o, const btVector3& d,
                      int outside, int count, const btVector3& p, float& t, btVector3& normal) {
        bool found = false;
        float nearest = BT_LARGE_FLOAT;
        for (int along = 0; along < 3; ++along) {
            // The two axes across this edge. For the edge along z it is 3, so only that edge
            // passes when `outside` is 3.
            const int others = 7 & ~(1 << along);
            if (count == 2 && outside != others)
                continue;
            btVector3 centre(0, 0, 0);
            // The middle of the edge: zero along it, and on the other two axes the side on which
            // `p` lies.
            for (int i = 0; i < 3; ++i)
                if (i != along)
                    centre[i] = p[i] > 0.0f ? half[i] : -half[i];
            float edgeT;
            btVector3 edgeNormal;
            // The start is shifted so that the edge's middle is the origin, as Capsule expects.
            // The round ends of these capsules form the rounded corners.
            if (RayVisitor::Capsule(along, half[along], r, o - centre, d, edgeT, edgeNormal) &&
                edgeT < nearest) {
                nearest = edgeT;
                normal = edgeNormal;
                found = true;
            }
        }
        // Holds a huge number when no edge was met; the result says whether t may be used.
        t = nearest;
        return found;
    }

    float radius;
    float best = 1.0f;
    btVector3 bestNormal{0, 1, 0};
    int bestShape = -1;
};

struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool worldNormal) override {
        const int s = filter.Shape(result.m_hitCollisionObject, result.m_localShapeInfo);
        // Returning the present closest fraction leaves Bullet's search limit as it was, so a
        // refused shape does not hide those behind it.
        if (s < 0 || std::find(skip.begin(), skip.end(), s) != skip.end())
            return m_closestHitFraction;
        // Bullet reports only hits no farther than the closest so far, so the last shape accepted
        // is the one the stored point and normal belong to.
        shape = s;
        return ClosestConvexResultCallback::addSingleResult(result, worldNormal);
    }
    QueryFilter filter;
    std::vector<int> skip;  // what the sphere already overlaps where it starts
    int shape = -1;
};

// What touches the probe: every shape (`found`), or with `firstOnly` just whether anything does
// (`any`), without making a list.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* probe, const QueryFilter& f, bool firstOnly = false)
        : probe(probe), filter(f), firstOnly(firstOnly) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // Once one touch is known, a query that only wants a yes or no refuses all further
        // candidates.
        return !(firstOnly && any >= 0) && filter.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // Bullet also reports points that are close but still apart; those have a positive
        // distance and are not overlaps.
        if (point.getDistance() > 0.0f)
            return 0;
        // The probe may come as either side, so the other object and its child index are chosen by
        // comparing with it.
        const bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        btCollisionWorld::LocalShapeInfo info{-1, probeIsA ? indexB : indexA};
        const int s = filter.Shape(other, &info);
        if (s < 0)
            return 0;
        any = s;
        // One shape can touch the probe at several points but is listed once.
        if (!firstOnly && std::find(found.begin(), found.end(), s) == found.end())
            found.push_back(s);
        return 0;
    }
    const btCollisionObject* probe;
    QueryFilter filter;
    bool firstOnly;
    int any = -1;
    std::vector<int> found;
};

// A sphere to test the world against, for the overlap queries.
struct SphereProbe {
    // The object keeps a pointer to the sphere beside it, so a probe must stay where it was built
    // and outlive the query.
    SphereProbe(Vec3 center, float radius) : sphere(radius) {
        object.setCollisionShape(&sphere);
        object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
        object.setUserIndex3(-1);
    }
    btSphereShape sphere;
    btCollisionObject object;
};

// False (with an error line for non-finite input) when a sphere query has nothing to do.
bool SphereQuery(Vec3 center, float radius, const char* what) {
    if (!Finite(center) || !Finite(radius)) {
        log::Error("Physics: {} refused a non-finite centre or radius", what);
        return false;
    }
    // A zero or negative radius is a quiet "nothing found", with no error line.
    return radius > 0.0f;
}

bool CheckQuery(Vec3 origin, Vec3 direction, float maxDistance, const char* what) {
    // An infinite distance is allowed, since the callers cut it to kMaxQueryDistance; only NaN is
    // refused.
    if (Finite(origin) && Finite(direction) && !std::isnan(maxDistance))
        return true;
    log::Error("Physics: {} refused a non-finite origin or direction", what);
    return false;
}

}  // namespace

int PhysicsWorld::Impl::ShapeFor(const btCollisionObject* object, int childIndex) const {
    switch (KindOf(*object)) {
        case ObjectKind::Shape:
            return RecordOf(*object);
        case ObjectKind::Body: {
            // The child index is a position in `solids`, so that list must keep the order of the
            // compound's children. With no usable index the answer is clear only for a body with
            // one solid; with three it is -1.
            const BodyRecord& b = bodies[size_t(RecordOf(*object))];
            if (childIndex >= 0 && childIndex < int(b.solids.size()))
                return b.solids[size_t(childIndex)];
            return b.solids.size() == 1 ? b.solids[0] : -1;
        }
        default:
            return -1;
    }
}

bool PhysicsWorld::Impl::HitsTriggers(QueryTriggerInteraction triggers) const {
    switch (triggers) {
        case QueryTriggerInteraction::Ignore:
            return false;
        case QueryTriggerInteraction::Collide:
            return true;
        default:
            return queriesHitTriggers;
    }
}

// The ray query without input checks or Flush, which are the caller's job. The outputs are written
// only on a hit.
bool PhysicsWorld::Impl::CastRay(const btVector3& from, const btVector3& to, uint32_t mask,
                                 bool hitTriggers, const btCollisionObject* ignore,
                                 btVector3& point, btVector3& normal, float& fraction,
                                 int& shape) const {
    RayVisitor ray(from, to, QueryFilter{this, mask, hitTriggers, ignore}, false);
    const_cast<btDbvtBroadphase&>(broadphase).rayTest(from, to, ray);
    if (ray.bestShape < 0)
        return false;
    fraction = ray.best;
    point = from.lerp(to, fraction);
    normal = ray.bestNormal.normalized();
    shape = ray.bestShape;
    return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!CheckQuery(origin, direction, maxDistance, "Raycast"))
        return false;
    const Vec3 dir = math::Normalized(direction);
    // A zero direction has no way to follow. Written as "not greater than zero", the distance test
    // covers zero and negative values alike.
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f))
        return false;
    impl_->Flush();
    // An infinite distance becomes 100000 here, which keeps the end point finite.
    const float length = std::min(maxDistance, kMaxQueryDistance);
    btVector3 point, normal;
    float fraction = 0.0f;
    int shape = -1;
    if (!impl_->CastRay(ToBt(origin), ToBt(origin + dir * length), layerMask,
                        impl_->HitsTriggers(triggers), nullptr, point, normal, fraction, shape))
        return false;
    // The caller may pass null to learn only whether something was hit; on a miss its hit is left
    // alone.
    if (hit) {
        hit->point = ToVec(point);
        hit->normal = ToVec(normal);
        // A fraction of 0.25 on a way of 40 is a distance of 10.
        hit->distance = fraction * length;
        hit->collider = impl_->shapes[size_t(shape)].collider;
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 uint32_t layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!CheckQuery(origin, direction, maxDistance, "RaycastAll"))
        return out;
    const Vec3 dir = math::Normalized(direction);
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f))
        return out;
    impl_->Flush();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayVisitor rays(from, to,
                    QueryFilter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr},
                    true);
    impl_->broadphase.rayTest(from, to, rays);
    // The broadphase visits objects in no useful order, so the hits are sorted nearest first. Hits
    // at the same distance come in no fixed order.
    std::sort(
        rays.hits.begin(), rays.hits.end(),
        [](const RayVisitor::Hit& a, const RayVisitor::Hit& b) { return a.fraction < b.fraction; });
    out.reserve(rays.hits.size());
    for (const RayVisitor::Hit& h : rays.hits) {
        RaycastHit hit;
        hit.point = origin + dir * (h.fraction * length);
        hit.normal = ToVec(h.normal.normalized());
        hit.distance = h.fraction * length;
        hit.collider = impl_->shapes[size_t(h.shape)].collider;
        out.push_back(hit);
    }
    return out;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                              float maxDistance, uint32_t layerMask,
                              QueryTriggerInteraction triggers) {
    if (!CheckQuery(origin, direction, maxDistance, "SphereCast"))
        return false;
    const Vec3 dir = math::Normalized(direction);
    // A radius of zero is refused here, whereas ProbeCast takes it.
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f) || !Finite(radius))
        return false;
    impl_->Flush();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    SphereProbe probe(origin, radius);
    const QueryFilter filter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr};
    ClosestSweep sweep(from, to, filter);
    {
        // Bullet reports what the sphere starts in as a hit at once; a cast skips those. The
        // list's room is the world's, lent for the query, so a cast every step allocates nothing.
        Overlaps overlaps(&probe.object, filter);
        // The list goes from the world to the overlap test, from there to the sweep and, after the
        // sweep, back to the world, all by swapping.
        overlaps.found.swap(impl_->sweepSkip);
        overlaps.found.clear();
        impl_->world.contactTest(&probe.object, overlaps);
        sweep.skip.swap(overlaps.found);
    }
    impl_->world.convexSweepTest(&probe.sphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), sweep);
    // Done before the miss is returned, so the list's room goes back to the world on both ways
    // out.
    impl_->sweepSkip.swap(sweep.skip);
    if (sweep.shape < 0 || !sweep.hasHit())
        return false;
    if (hit) {
        hit->point = ToVec(sweep.m_hitPointWorld);
        hit->normal = ToVec(sweep.m_hitNormalWorld.normalized());
        // The way the sphere's centre travels until it touches, not the distance to the contact
        // point.
        hit->distance = sweep.m_closestHitFraction * length;
        hit->collider = impl_->shapes[size_t(sweep.shape)].collider;
    }
    return true;
}

bool PhysicsWorld::ProbeCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit,
                             float maxDistance, uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
    if (!CheckQuery(origin, direction, maxDistance, "ProbeCast"))
        return false;
    const Vec3 dir = math::Normalized(direction);
    // With a radius of zero the shapes are not grown and the probe is a plain ray.
    if (dir == Vec3(0.0f) || !(maxDistance > 0.0f) || !(radius >= 0.0f) || !Finite(radius))
        return false;
    impl_->Flush();
    const float length = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    ProbeVisitor probe(from, to, radius,
                       QueryFilter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr});
    const btVector3 grow(radius, radius, radius);
    // One box around the whole way: from (0, 0, 0) to (10, 0, 0) with radius 0.5 it runs from
    // (-0.5, -0.5, -0.5) to (10.5, 0.5, 0.5). A long slanted way makes a large box and so more
    // candidates to test.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    impl_->broadphase.aabbTest(lo - grow, hi + grow, probe);
    if (probe.bestShape < 0)
        return false;
    if (hit) {
        // Set before the point, which is found by stepping back from the probe's centre along this
        // normal by the radius.
        hit->normal = ToVec(probe.bestNormal.normalized());
        hit->distance = probe.best * length;
        hit->point = ToVec(from.lerp(to, probe.best)) - hit->normal * radius;
        hit->collider = impl_->shapes[size_t(probe.bestShape)].collider;
    }
    return true;
}

bool PhysicsWorld::BodyWithin(Vec3 center, float radius, uint32_t layerMask,
                              QueryTriggerInteraction triggers) {
    if (!SphereQuery(center, radius, "BodyWithin"))
        return false;
    impl_->Flush();
    SphereProbe probe(center, radius);
    // The broadphase's boxes pick the bodies near enough to matter; only those get the exact
    // test, not the static city around them.
    struct Bodies final : btBroadphaseAabbCallback {
        Bodies(btCollisionWorld& w, btCollisionObject& p, const QueryFilter& f)
            : world(w), probe(p), filter(f) {}
        bool process(const btBroadphaseProxy* proxy) override {
            if (!filter.Accepts(proxy))
                return true;
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // Colliders without a body are objects of another kind and are passed over before the
            // costlier exact test.
            if (KindOf(*object) != ObjectKind::Body)
                return true;
            Overlaps overlap(&probe, filter, true);
            world.contactPairTest(&probe, object, overlap);
            found = overlap.any >= 0;
            return !found;
        }
        btCollisionWorld& world;
        btCollisionObject& probe;
        QueryFilter filter;
        bool found = false;
    } bodies(impl_->world, probe.object,
             QueryFilter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr});
    // The smallest box around the sphere. Its corners reach beyond the sphere, so a candidate
    // still needs the exact test.
    const btVector3 c = ToBt(center), grow(radius, radius, radius);
    impl_->broadphase.aabbTest(c - grow, c + grow, bodies);
    return bodies.found;
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, uint32_t layerMask,
                               QueryTriggerInteraction triggers) {
    if (!SphereQuery(center, radius, "CheckSphere"))
        return false;
    impl_->Flush();
    SphereProbe probe(center, radius);
    Overlaps overlap(&probe.object,
                     QueryFilter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr},
                     true);
    impl_->world.contactTest(&probe.object, overlap);
    // Stays at -1 until an accepted shape touches the sphere.
    return overlap.any >= 0;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    // Builds a new list for every call; frequent callers can keep their own and use the other
    // method directly.
    OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
    return out;
}

size_t PhysicsWorld::OverlapSphereNonAlloc(Vec3 center, float radius,
                                           std::vector<Collider*>& results, uint32_t layerMask,
                                           QueryTriggerInteraction triggers) {
    // Cleared before the checks, so a refused query never leaves old results behind.
    results.clear();
    if (!SphereQuery(center, radius, "OverlapSphere"))
        return 0;
    impl_->Flush();
    SphereProbe probe(center, radius);
    Overlaps overlaps(&probe.object,
                      QueryFilter{impl_.get(), layerMask, impl_->HitsTriggers(triggers), nullptr});
    // The shape list's room is the world's, lent for the query.
    overlaps.found.swap(impl_->overlapFound);
    overlaps.found.clear();
    impl_->world.contactTest(&probe.object, overlaps);
    // Shapes whose collider no longer resolves are left out, so the count returned can be smaller
    // than the number of shapes found.
    for (int s : overlaps.found)
        if (Collider* c = impl_->shapes[size_t(s)].collider.Get())
            results.push_back(c);
    // Given back only after the loop, which still reads the list.
    impl_->overlapFound.swap(overlaps.found);
    return results.size();
}

}  // namespace engine
