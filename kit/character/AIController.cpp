/*
 * Runs one move at a time as a small state machine over the navigation agent. MoveTo, MoveToTarget
 * and the patrol all start through Request; Update then watches the agent's path and Settle ends
 * the move as arrived or unreachable, raising the event. Following re-requests the path as the
 * target moves, and takes precedence over patrolling. A patrol picks its next waypoint only when
 * no move is under way, so a move ordered by hand finishes before the round goes on.
 */
#include "kit/character/AIController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/time/Time.h"
#include "kit/character/AICharacter.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

// Distance over the ground: height is left out, so a point set slightly above or below the mesh
// can still be reached.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// Frames a path may stay pending before it counts as not found.
constexpr int kMaxPendingFrames = 120;

}  // namespace

void AIController::Awake() {
    if (!agent)
        agent = GetComponentInChildren<engine::NavMeshAgent>(true);
    if (!character)
        character = GetComponent<AICharacter>();
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
    // The agent moves the body; the controller turns it, so a halted person keeps its facing.
    if (engine::NavMeshAgent* a = agent.Get())
        a->updateRotation = false;
}

bool AIController::dead() const {
    const AICharacter* c = character.Get();
    return c && c->isDead();
}

float AIController::SpeedOf(AIMovementSpeed speed) const {
    switch (speed) {
        case AIMovementSpeed::Idle:
            return 0.0f;
        case AIMovementSpeed::Walking:
            return walkSpeed;
        case AIMovementSpeed::Running:
            return runSpeed;
        case AIMovementSpeed::Sprinting:
            return sprintSpeed;
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return walkSpeed;
}

bool AIController::MoveTo(Vec3 point, AIMovementSpeed speed) {
    following_ = false;
    speed_ = speed;
    return Request(point);
}

bool AIController::MoveToTarget(AIMovementSpeed speed) {
    // A missing target goes through Refuse as well, so the caller gets onUnreachable along with
    // the false.
    const engine::Transform* t = target.Get();
    if (!t) {
        Refuse();
        return false;
    }
    speed_ = speed;
    const bool ok = Request(t->position());
    // Set after Request, so that a refused move is not chased from Update.
    following_ = ok;
    return ok;
}

bool AIController::Request(Vec3 point) {
    destination_ = point;
    engine::NavMeshAgent* a = agent.Get();
    if (dead() || !a || !isActiveAndEnabled()) {
        Refuse();
        return false;
    }
    // Speed is handed to the agent here alone, so changing walkSpeed during a move takes effect at
    // the next request.
    a->speed = SpeedOf(speed_);
    a->isStopped = speed_ == AIMovementSpeed::Idle;
    if (!a->SetDestination(point)) {
        Refuse();
        return false;
    }
    state_ = AIMoveState::Moving;
    // Both belong to the path just asked for; left over from the last one, they would time it out
    // early or skip its partial check.
    pendingFrames_ = 0;
    partialChecked_ = false;
    return true;
}

void AIController::Settle(AIMoveState state) {
    // Events are raised on a change of state only, so settling twice in the same state tells
    // listeners once. The state is stored before they run, which lets a listener start a new move
    // from inside the event.
    const bool changed = state_ != state;
    state_ = state;
    following_ = following_ && state == AIMoveState::Moving;
    if (engine::NavMeshAgent* a = agent.Get(); a && state != AIMoveState::Moving)
        a->ResetPath();
    if (!changed)
        return;
    if (state == AIMoveState::Arrived)
        onArrived.Invoke();
    else if (state == AIMoveState::Unreachable)
        onUnreachable.Invoke();
}

// A move asked for that cannot start is reported each time, whatever came before it.
void AIController::Refuse() {
    // Going through Idle makes Settle see a change even when the last move was already
    // unreachable.
    state_ = AIMoveState::Idle;
    Settle(AIMoveState::Unreachable);
}

void AIController::Stop() {
    following_ = false;
    speed_ = AIMovementSpeed::Idle;
    state_ = AIMoveState::Idle;
    if (engine::NavMeshAgent* a = agent.Get())
        a->ResetPath();
}

void AIController::RemoveCurrentTarget() {
    // A plain MoveTo does not depend on the target and is left to finish.
    if (following_)
        Stop();
    target = nullptr;
}

void AIController::OnDisable() {
    // Update no longer runs to write the speed, so without this the legs would keep walking on the
    // spot.
    if (engine::Animator* an = animator.Get())
        an->SetFloat("Speed", 0.0f);
}

void AIController::Update() {
    engine::NavMeshAgent* a = agent.Get();
    engine::Animator* an = animator.Get();
    if (dead() || !a) {
        if (state_ != AIMoveState::Idle)
            Stop();
        if (an)
            an->SetFloat("Speed", 0.0f);
        return;
    }
    if (state_ == AIMoveState::Moving) {
        if (following_) {
            if (const engine::Transform* t = target.Get()) {
                // Measured from where the path was last asked for, not from the body. With 0.75, a
                // target drifting 0.5 keeps the old path; at 0.8 a new one is requested and the
                // measure starts again from there.
                if (glm::length(t->position() - destination_) > repathDistance)
                    Request(t->position());
            } else {
                Stop();
            }
        }
        if (a->pathPending()) {
            // The count restarts with each request; with a limit of 120 the move fails on the
            // 121st pending frame, about two seconds at 60 frames a second.
            if (++pendingFrames_ > kMaxPendingFrames)
                Settle(AIMoveState::Unreachable);
        } else if (a->pathStatus() == engine::NavPathStatus::Partial && !partialChecked_) {
            // The nearest point it could reach is not where it was sent (looked at once: the
            // path's end does not move while it walks it).
            partialChecked_ = true;
            const engine::NavPath path = a->path();
            // A partial path ending within arriveDistance of the point is good enough: it is
            // walked, and later counts as arrived.
            if (path.corners.empty() || Flat(path.corners.back(), destination_) > arriveDistance)
                Settle(AIMoveState::Unreachable);
        } else if (a->pathStatus() == engine::NavPathStatus::Invalid && a->isOnNavMesh()) {
            Settle(AIMoveState::Unreachable);
        } else if (a->hasPath() && a->nearEndDistance() <= arriveDistance) {
            // The crowd's own corners tell when the end is near; a path query every frame for
            // every walker would cost more than walking them.
            Settle(AIMoveState::Arrived);
        }
    }
    if (area_.Get() && (state_ != AIMoveState::Moving || following_))
        Patrol();

    // Face the way it walks, as a person turns before stepping off.
    const Vec3 v = a->velocity();
    const Vec3 heading(v.x, 0.0f, v.z);
    const float groundSpeed = glm::length(heading);
    // Near standstill the heading has no usable direction, so the body keeps its facing. At 360
    // degrees a second a frame of 0.02 s turns it by at most 7.2.
    if (groundSpeed > 0.1f) {
        engine::Transform& t = transform();
        t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(heading),
                                          turnSpeed * time().deltaTime));
    }
    if (an)
        an->SetFloat("Speed", groundSpeed);
}

// ---- Patrol --------------------------------------------------------------------------------

void AIController::SetWaypointArea(WaypointArea* area) {
    area_ = area;
    // -1 makes an ordered patrol begin at point 0. A move under way is not cut short by a new
    // area, but taking the area away stops it unless it follows a target.
    waypoint_ = -1;
    waited_ = 0.0f;
    if (!area && !following_)
        Stop();
}

WaypointArea* AIController::waypointArea() const {
    return area_.Get();
}

void AIController::Patrol() {
    WaypointArea* area = area_.Get();
    if (!area || area->count() == 0 || following_)
        return;
    if (state_ == AIMoveState::Arrived || state_ == AIMoveState::Unreachable) {
        // Wait at the point reached (an unreachable one is skipped at once).
        waited_ += time().deltaTime;
        if (state_ == AIMoveState::Arrived && waited_ < waypointWait)
            return;
    }
    if (state_ == AIMoveState::Moving)
        return;
    waited_ = 0.0f;
    waypoint_ = area->Next(waypoint_);
    // Stop leaves the speed at Idle, and Request would then halt the agent while the state says
    // Moving. Any other speed is kept for the round.
    if (speed_ == AIMovementSpeed::Idle)
        speed_ = AIMovementSpeed::Walking;
    Request(area->point(waypoint_));
}

void WaypointArea::Awake() {
    for (engine::Transform* child : transform().children())
        if (auto* r = child->GetComponent<engine::Renderer>())
            r->SetEnabled(false);
}

int WaypointArea::count() const {
    return int(transform().childCount());
}

Vec3 WaypointArea::point(int index) const {
    const int n = count();
    if (n == 0)
        return transform().position();
    // Wraps in both directions, since % keeps the sign in C++: with 4 points, index -1 gives (-1 +
    // 4) % 4 = 3, and index 5 gives 1.
    return transform().GetChild(size_t(((index % n) + n) % n))->position();
}

int WaypointArea::Next(int index) const {
    const int n = count();
    if (n <= 1)
        return 0;
    if (!randomOrder)
        return (index + 1) % n;
    if (index < 0)
        return engine::Random::Range(0, n);
    // Never the same point twice in a row.
    int next = engine::Random::Range(0, n - 1);
    // The draw covers one value fewer, and those from the current index up shift by one to jump
    // over it. With 4 points and index 2, draws 0, 1, 2 become points 0, 1, 3, each equally
    // likely.
    return index >= 0 && next >= index ? next + 1 : next;
}

}  // namespace kit
