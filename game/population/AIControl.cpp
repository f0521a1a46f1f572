/*
 * Gives walking characters random places to go on the navigation mesh. A draw picks a point in the
 * mesh's bounding box and snaps it to nearby mesh; the walker is then sent there through its
 * character controller, or through the bare agent if it has none. The per-frame updates ask for a
 * new point only when the walker is alive and idle, and a failed draw delays the next attempt. The
 * measured box is shared between walkers through a static cache, while timers and targets belong
 * to each walker. Component references must be fetched before an update can move anything.
 */
#include "game/population/AIControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/time/Time.h"
#include "game/population/PopulationRandom.h"
#include "kit/character/AIController.h"
#include "kit/character/Combat.h"

#include <cmath>

namespace citydrive {

using engine::Vec3;

namespace {

// The bounds of the last mesh asked about: every walker of a city shares one mesh.
struct MeshBounds {
    const engine::NavMesh* mesh = nullptr;
    int polygons = 0;
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

// Measures the mesh once and answers later calls from the static copy. With no mesh or an empty
// triangulation it returns false and leaves `min` and `max` untouched; the cache is not marked as
// filled then, so the next call measures again.
bool BoundsOf(const engine::NavSystem& nav, Vec3& min, Vec3& max) {
    static MeshBounds cached;
    const engine::NavMesh* mesh = nav.navMesh();
    if (!mesh)
        return false;
    // The address alone could be a new mesh where an old one was.
    if (cached.mesh != mesh || cached.polygons != mesh->polygonCount()) {
        const engine::NavTriangulation tri = nav.CalculateTriangulation();
        if (tri.vertices.empty())
            return false;
        cached.mesh = mesh;
        cached.polygons = mesh->polygonCount();
        // Both corners start at a real vertex, because starting at zero would pull the origin into
        // the box. Vertices (2, 0, 5) and (-1, 3, 4) give the corners (-1, 0, 4) and (2, 3, 5).
        cached.min = cached.max = tri.vertices.front();
        for (const Vec3& v : tri.vertices) {
            cached.min = glm::min(cached.min, v);
            cached.max = glm::max(cached.max, v);
        }
    }
    min = cached.min;
    max = cached.max;
    return true;
}

int WalkableMask(const engine::NavSystem& nav) {
    return engine::NavAreas::MaskOf(nav.GetAreaFromName("Walkable"));
}

}  // namespace

std::optional<Vec3> NavRandomPoint::Draw(const engine::NavSystem& nav, int areaMask) {
    // A negative size means not measured yet. Once set, this object draws from its own copy of the
    // box and does not ask BoundsOf() again.
    if (boundsSize < 0.0f) {
        if (!BoundsOf(nav, minBoundsPoint, maxBoundsPoint))
            return std::nullopt;
        boundsSize = glm::length(maxBoundsPoint - minBoundsPoint);
    }
    const Vec3 drawn(PopulationRandom::Range(minBoundsPoint.x, maxBoundsPoint.x),
                     PopulationRandom::Range(minBoundsPoint.y, maxBoundsPoint.y),
                     PopulationRandom::Range(minBoundsPoint.z, maxBoundsPoint.z));
    // The search radius grows with the mesh: a flat box of 300 by 400 has a diagonal of 500, so
    // the point may be snapped by up to 5.
    if (auto hit = nav.SamplePosition(drawn, boundsSize / 100.0f, areaMask))
        return hit->position;
    return std::nullopt;
}

// ---- AIControl -----------------------------------------------------------------------------

engine::NavMeshAgent* AIControl::agent() const {
    return agent_.Get();
}

kit::AIController* AIControl::character() const {
    return character_.Get();
}

void AIControl::Fetch() {
    // Can run more than once, as AIControlITS does from OnEnable() and Start(): a reference
    // already held is kept, and only an empty one is looked up.
    if (!agent_)
        agent_ = GetComponentInChildren<engine::NavMeshAgent>(true);
    if (!character_)
        character_ = GetComponent<kit::AIController>();
    // The agent moves the body; the body's turning is the controller's.
    if (engine::NavMeshAgent* a = agent_.Get())
        a->updateRotation = false;
}

void AIControl::Start() {
    Fetch();
}

int AIControl::QueryMask() const {
    return 1;
}

std::optional<Vec3> AIControl::GetRandomTargetPoint() {
    const engine::NavSystem* nav = engine::NavSystem::Of(engine());
    if (!nav)
        return std::nullopt;
    std::optional<Vec3> point = random_.Draw(*nav, QueryMask());
    // Copies for readers of the public fields; the draw itself uses only the values in `random_`,
    // so writing to these does not move the box.
    minBoundsPoint = random_.minBoundsPoint;
    maxBoundsPoint = random_.maxBoundsPoint;
    boundsSize = random_.boundsSize;
    return point;
}

void AIControl::WalkTo(Vec3 point) {
    if (kit::AIController* c = character_.Get())
        c->MoveTo(point, kit::AIMovementSpeed::Walking);
    else if (engine::NavMeshAgent* a = agent_.Get())
        a->SetDestination(point);
}

void AIControl::MuckAbout() {
    const engine::NavMeshAgent* a = agent_.Get();
    // Judged by the speed the agent wants, not the one it reaches, so a walker that is merely held
    // up keeps its target.
    if (!a || glm::length(a->desiredVelocity()) >= 0.1f)
        return;
    if (const std::optional<Vec3> point = GetRandomTargetPoint()) {
        WalkTo(*point);
        return;
    }
    // Nothing there this time: stand, and ask again a little later.
    ++missed_;
    // With a delay of 2, a miss at time 10 makes Update() hold off until time 12.
    nextTry_ = time().time + retryDelay;
}

void AIControl::Setdestination() {
    // Cleared before the checks, so a request is used up even when the controller or the
    // destination is missing.
    movrToPoint = false;
    kit::AIController* c = character_.Get();
    engine::GameObject* to = currentDestination.Get();
    if (!c || !to)
        return;
    c->target = &to->transform();
    c->MoveToTarget(kit::AIMovementSpeed::Walking);
}

void AIControl::Update() {
    if (movrToPoint)
        Setdestination();
    const kit::AIController* c = character_.Get();
    // The controller is required here although WalkTo() can do without one: a walker with only an
    // agent does not wander on from this update.
    if (!c || c->dead() || c->state() == kit::AIMoveState::Moving || time().time < nextTry_)
        return;
    MuckAbout();
}

// ---- AIControlITS --------------------------------------------------------------------------

int AIControlITS::QueryMask() const {
    // Targets may be drawn on any area; the limit to walkable ground is applied in WalkTo(),
    // through the agent's mask.
    return engine::NavAreas::kAllAreas;
}

void AIControlITS::Start() {
    Fetch();
    // Room for a usual way up front, so asking for a new target allocates nothing.
    path.corners.reserve(kCornersKept);
    aa.reserve(kCornersKept);
}

void AIControlITS::OnEnable() {
    Fetch();
    // A nonzero id means the overlay source is registered, so enabling twice does not add a second
    // one. OnDisable() removes it and sets the id back to zero.
    if (!drawing_)
        drawing_ = engine::DebugDraw::Of(engine()).AddSource(
            [this](engine::DebugDraw& draw) { Draw(draw); }, this);
    // The first target waits for the first frame: a pooled walker is placed after it wakes.
    needsTarget_ = true;
    nextTry_ = 0.0f;
}

void AIControlITS::OnDisable() {
    if (drawing_)
        if (engine::DebugDraw* draw = engine().FindSystem<engine::DebugDraw>())
            draw->RemoveSource(drawing_);
    drawing_ = 0;
}

void AIControlITS::WalkTo(Vec3 point) {
    Firsttarget = point;
    const engine::NavSystem* nav = engine::NavSystem::Of(engine());
    engine::NavMeshAgent* a = agent_.Get();
    if (nav && a) {
        RoadArea = WalkableMask(*nav);
        // Set before the base call at the end, so that the walk is already requested under the
        // narrowed mask.
        a->areaMask = RoadArea;
        // The way it will take, kept for the overlay: asked once per target, not every frame.
        if (nav->SamplePosition(transform().position(), 2.0f, RoadArea) &&
            nav->CalculatePath(transform().position(), Firsttarget, RoadArea, path)) {
            // If any query fails or the way is empty, `aa` and `totalPositions` keep the previous
            // way. The walk below starts regardless, since this path only feeds the overlay.
            if (!path.corners.empty()) {
                totalPositions = int(path.corners.size());
                aa = path.corners;
            }
        }
    }
    AIControl::WalkTo(point);
}

void AIControlITS::Update() {
    if (needsTarget_ && time().time >= nextTry_) {
        if (const std::optional<Vec3> point = GetRandomTargetPoint()) {
            needsTarget_ = false;
            WalkTo(*point);
        } else {
            ++missed_;
            nextTry_ = time().time + retryDelay;
        }
        // Leaves the base update out for this frame even after a success; it could otherwise find
        // the walker still idle and draw a second target at once.
        return;
    }
    AIControl::Update();
}

void AIControlITS::Draw(engine::DebugDraw& draw) const {
    // A line needs two corners: four corners give three lines.
    if (!isActiveAndEnabled() || aa.size() < 2)
        return;
    const Vec3 lift(0.0f, 0.15f, 0.0f);
    const engine::Color colour(0.2f, 1.0f, 0.4f, 1.0f);
    for (size_t i = 1; i < aa.size(); ++i)
        draw.AddLine(aa[i - 1] + lift, aa[i] + lift, colour);
}

// ---- CustomAi ------------------------------------------------------------------------------

std::optional<Vec3> CustomAi::GetRandomTargetPoint() {
    const engine::NavSystem* nav = engine::NavSystem::Of(engine());
    if (!nav)
        return std::nullopt;
    std::optional<Vec3> point;
    if (guardRadius > 0.0f) {
        // The two offsets are drawn separately, so the region is a square: with a radius of 10, a
        // corner lies about 14.1 from `home`, and snapping can add up to 3 more.
        const Vec3 drawn = home + Vec3(PopulationRandom::Range(-guardRadius, guardRadius), 0.0f,
                                       PopulationRandom::Range(-guardRadius, guardRadius));
        if (auto hit = nav->SamplePosition(drawn, 3.0f, 1))
            point = hit->position;
    } else {
        point = random_.Draw(*nav, 1);
        minBoundsPoint = random_.minBoundsPoint;
        maxBoundsPoint = random_.maxBoundsPoint;
        boundsSize = random_.boundsSize;
        if (point)
            engine::log::Info("Position ({:.1f}, {:.1f}, {:.1f})", point->x, point->y, point->z);
    }
    return point;
}

void CustomAi::GetRandompoint() {
    (void)GetRandomTargetPoint();
}

void CustomAi::OnEnable() {
    if (!controller)
        controller = GetComponent<kit::AICombatControl>();
    waited_ = pause;  // the first stroll starts at once
    if (engine::Transform* t = objectPosition.Get())
        if (const std::optional<Vec3> point = GetRandomTargetPoint())
            t->SetPosition(*point);
}

void CustomAi::Update() {
    kit::AICombatControl* combat = controller.Get();
    // Prefers the controller the combat control refers to, and looks on its own object only when
    // there is no combat control.
    kit::AIController* legs = combat ? combat->controller.Get() : GetComponent<kit::AIController>();
    if (!legs || legs->dead() || (combat && combat->hasTarget()))
        return;
    if (legs->state() == kit::AIMoveState::Moving)
        return;
    // Counts only time spent standing without a target, since the returns above skip it. With a
    // pause of 3 and frames of 0.5, the sixth idle frame sets off.
    waited_ += time().deltaTime;
    if (waited_ < pause)
        return;
    waited_ = 0.0f;
    engine::Transform* t = objectPosition.Get();
    const std::optional<Vec3> point = GetRandomTargetPoint();
    if (!point)
        return;  // asks again after the next pause
    if (t)
        t->SetPosition(*point);
    legs->MoveTo(*point, kit::AIMovementSpeed::Walking);
}

}  // namespace citydrive
