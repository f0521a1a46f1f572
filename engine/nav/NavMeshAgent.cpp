/*
 * Forwards an agent's requests to the engine's NavSystem and reads its state back out of the
 * Detour crowd. The system is looked up anew in each call that needs it, and a missing system or
 * crowd agent gives a fallback value instead of an error. Enabling registers the agent and
 * disabling unregisters it, while the destination is kept in the component itself.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavSystem.h"

#include <DetourCrowd.h>

#include <cmath>
#include <limits>

namespace engine {

void NavMeshAgent::OnEnable() {
    if (NavSystem* nav = NavSystem::Of(engine()))
        nav->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavSystem* nav = NavSystem::Of(engine()))
        nav->Unregister(*this);
    // Cleared after Unregister, which therefore still sees the old index; from here isOnNavMesh()
    // is false.
    crowdIndex_ = -1;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    // Tested before anything is stored, so a NaN or infinite target leaves the earlier destination
    // in force.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        log::Warn("Navigation: agent {} was sent to a point that is not finite", name());
        return false;
    }
    // Stored before the request, because RequestTarget gets only the agent; a false return leaves
    // the wish in place.
    destination_ = target;
    wantsTarget_ = true;
    NavSystem* nav = NavSystem::Of(engine());
    return nav && nav->RequestTarget(*this);
}

Vec3 NavMeshAgent::destination() const {
    return wantsTarget_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
    if (NavSystem* nav = NavSystem::Of(engine()))
        nav->ResetTarget(*this);
    wantsTarget_ = false;
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavSystem* nav = NavSystem::Of(engine());
    // A disabled agent is refused here, before the system is asked.
    return nav && isActiveAndEnabled() && nav->Warp(*this, position);
}

const dtCrowdAgent* NavMeshAgent::crowdAgent() const {
    const NavSystem* nav = NavSystem::Of(engine());
    return nav ? nav->CrowdAgent(*this) : nullptr;
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* a = crowdAgent();
    return a && a->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* a = crowdAgent();
    return a && (a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                 a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                 a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

NavPathStatus NavMeshAgent::pathStatus() const {
    const dtCrowdAgent* a = crowdAgent();
    // A path still pending counts as Invalid too, so check pathPending() before taking this for a
    // failure.
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID)
        return NavPathStatus::Invalid;
    return a->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

float NavMeshAgent::remainingDistance() const {
    // Pending must be tested first: such an agent has no valid path yet, and the 0 below would
    // look like an arrival.
    if (pathPending())
        return std::numeric_limits<float>::infinity();
    if (!hasPath())
        return 0.0f;
    // Asked every frame by whoever waits for an arrival: measured with no path built.
    const NavSystem* nav = NavSystem::Of(engine());
    return nav ? nav->PathLength(*this) : 0.0f;
}

Vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* a = crowdAgent();
    return a ? Vec3(a->vel[0], a->vel[1], a->vel[2]) : Vec3(0.0f);
}

Vec3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* a = crowdAgent();
    // Detour's nvel is the wanted velocity after obstacle avoidance; vel, used above, is the
    // actual one.
    return a ? Vec3(a->nvel[0], a->nvel[1], a->nvel[2]) : Vec3(0.0f);
}

Vec3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* a = crowdAgent();
    if (!a)
        return transform().position();
    // The crowd's position lies on the mesh, so the pivot is raised: npos height 2 with baseOffset
    // 0.5 gives 2.5.
    return Vec3(a->npos[0], a->npos[1] + baseOffset, a->npos[2]);
}

Vec3 NavMeshAgent::steeringTarget() const {
    const dtCrowdAgent* a = crowdAgent();
    if (!a || a->ncorners == 0)
        return nextPosition();
    return Vec3(a->cornerVerts[0], a->cornerVerts[1], a->cornerVerts[2]);
}

NavPath NavMeshAgent::path() const {
    const NavSystem* nav = NavSystem::Of(engine());
    return nav ? nav->CurrentPath(*this) : NavPath{};
}

}  // namespace engine
