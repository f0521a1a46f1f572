/*
 * Walks NavMeshAgent objects over a Detour mesh. SetNavMesh installs a mesh with its crowd, and
 * Place puts each listed agent on that crowd and stores its slot in crowdIndex_. Once a frame
 * Present takes object moves and changed settings into the crowd, steps it, and has Writeback copy
 * position, heading and arrival back to the agents. An index means something only for the current
 * crowd, so it goes back to -1 whenever the agent leaves that crowd or the crowd is replaced.
 */
#include "engine/nav/NavSystem.h"

#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Detour's agent user data is a pointer-sized slot; it carries the agent's handle, never its
// address, so a stale entry resolves to nothing instead of freed memory.
static_assert(sizeof(uintptr_t) >= sizeof(uint64_t));
// The generation fills the upper 32 bits and the slot the lower: generation 3, slot 7 becomes
// 0x0000000300000007.
void* PackHandle(Handle handle) {
    return reinterpret_cast<void*>(
        static_cast<uintptr_t>((uint64_t(handle.generation) << 32) | handle.slot));
}
Handle UnpackHandle(const void* data) {
    const auto bits = uint64_t(reinterpret_cast<uintptr_t>(data));
    return Handle{uint32_t(bits & 0xffffffffu), uint32_t(bits >> 32)};
}
NavMeshAgent* AgentOf(Handle handle) {
    return dynamic_cast<NavMeshAgent*>(ObjectDB::Resolve(handle));
}

// With no stopping distance an agent counts as arrived this close to its destination.
constexpr float kArriveDistance = 0.05f;
// Other code moved the object when its pivot is this far from where the crowd left it.
constexpr float kMovedEpsilon = 1e-3f;
// Moves up to this long slide the agent along the mesh; longer ones place it anew.
constexpr float kSlideDistance = 1.0f;
constexpr int kMaxPathCorners = 512;
// An end distance not known yet; so large that the braking limit in FillParams leaves the agent's
// speed alone.
constexpr float kFar = 1e30f;
constexpr unsigned char kSteering = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                    DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;

// NaN and infinity become the fallback, while finite values are only raised: with fallback 3.5 and
// lowest 0, -1 gives 0.
float Sane(float value, float fallback, float lowest) {
    return std::isfinite(value) ? std::max(lowest, value) : fallback;
}

Vec3 ToVec3(const float* v) {
    return Vec3(v[0], v[1], v[2]);
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

namespace {

// Each engine's navigation system, found without walking the engine's systems: every agent
// asks for it several times a frame.
std::vector<std::pair<const Engine*, NavSystem*>>& Systems() {
    static std::vector<std::pair<const Engine*, NavSystem*>> systems;
    return systems;
}

}  // namespace

NavSystem::NavSystem(Engine& engine, int maxAgents, float maxAgentRadius)
    : engine_(engine),
      maxAgents_(std::max(1, maxAgents)),
      maxAgentRadius_(Sane(maxAgentRadius, 2.0f, 0.1f)) {
    // Looked up before this system joins the list, or it would find itself.
    const bool first = Of(engine) == nullptr;
    if (!first)
        log::Warn(
            "Navigation: the engine already has a navigation system; the first one keeps "
            "its agents");
    engine_.AddSystem(this);
    Systems().emplace_back(&engine_, this);  // found in the order made, the first first
    // Picks up agents enabled before this system existed; with no crowd yet they wait in agents_
    // for SetNavMesh.
    if (first)
        for (NavMeshAgent* agent : engine_.FindObjectsOfType<NavMeshAgent>())
            if (agent->isActiveAndEnabled())
                Register(*agent);
}

// Agents can outlive the system, so their indices are cleared before the crowd they refer to goes.
NavSystem::~NavSystem() {
    for (Handle handle : agents_)
        if (NavMeshAgent* agent = AgentOf(handle))
            agent->crowdIndex_ = -1;
    agents_.clear();
    crowd_ = nullptr;
    crowdOwner_ = {};
    engine_.RemoveSystem(this);
    // A second system of the same engine, if any, is the one found from now on.
    std::erase_if(Systems(), [this](const auto& entry) { return entry.second == this; });
}

NavSystem* NavSystem::Of(const Engine& engine) {
    for (const auto& [owner, system] : Systems())
        if (owner == &engine)
            return system;
    return nullptr;
}

// ---- The mesh ------------------------------------------------------------------------------

NavGeometry NavSystem::CollectGeometry() const {
    NavGeometry geometry;
    for (NavMeshSource* source : engine_.FindObjectsOfType<NavMeshSource>())
        source->AppendTo(geometry, areas_);
    return geometry;
}

bool NavSystem::Build(const NavBakeSettings& settings,
                      const std::filesystem::path& cacheDirectory) {
    const NavGeometry geometry = CollectGeometry();
    std::unique_ptr<NavMesh> mesh = cacheDirectory.empty()
                                        ? NavMesh::Bake(geometry, settings)
                                        : NavMesh::LoadOrBake(geometry, settings, cacheDirectory);
    if (!mesh)
        return false;
    SetNavMesh(std::move(mesh));
    return true;
}

void NavCrowdDeleter::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

// Mesh address and shape are recorded even when the mesh is empty or init fails, since SetNavMesh
// compares both to decide whether to take the crowd. Moving the mesh's unique_ptr keeps that
// address the same.
NavCrowd NavCrowd::Make(const NavMesh& mesh, NavCrowdShape shape) {
    NavCrowd made;
    made.shape = shape;
    made.mesh = &mesh;
    if (mesh.empty())
        return made;
    made.detour.reset(dtAllocCrowd());
    if (!made.detour || !made.detour->init(shape.maxAgents, shape.maxAgentRadius, &mesh.detour())) {
        log::Error("Navigation: could not set up the crowd for {} agents", shape.maxAgents);
        made.detour.reset();
        return made;
    }
    // Medium-quality avoidance: good enough for pedestrians at a modest cost.
    dtObstacleAvoidanceParams avoidance = *made.detour->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    made.detour->setObstacleAvoidanceParams(0, &avoidance);
    return made;
}

// The old crowd goes before the old mesh, because Detour's crowd keeps a pointer to the mesh it
// was set up with. Filters are reset before agents are placed, since Place needs a filter slot for
// each. Agents with wantsTarget_ set ask for their destination again on the new mesh.
void NavSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh, NavCrowd crowd) {
    for (Handle handle : agents_)
        if (NavMeshAgent* agent = AgentOf(handle))
            agent->crowdIndex_ = -1;
    crowd_ = nullptr;
    crowdOwner_ = {};
    mesh_ = std::move(mesh);
    if (mesh_ && !mesh_->empty()) {
        // A crowd Detour already failed to set up for this mesh is not tried again.
        if (crowd.mesh != mesh_.get() || crowd.shape != crowdShape()) {
            crowd = NavCrowd::Make(*mesh_, crowdShape());
            ++crowdsSetUp_;
        }
        crowdOwner_ = std::move(crowd);
        crowd_ = crowdOwner_.detour.get();
        if (crowd_)
            ResetFilters();
    }
    for (Handle handle : agents_)
        if (NavMeshAgent* agent = AgentOf(handle)) {
            agent->warnedOffMesh_ = false;
            Place(*agent);
        }
}

std::optional<NavMeshHit> NavSystem::SamplePosition(Vec3 point, float maxDistance,
                                                    int areaMask) const {
    if (!mesh_)
        return std::nullopt;
    return mesh_->SamplePosition(point, maxDistance, areaMask);
}

bool NavSystem::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const {
    if (!mesh_) {
        path.Clear();
        return false;
    }
    return mesh_->CalculatePath(from, to, areaMask, path);
}

NavTriangulation NavSystem::CalculateTriangulation() const {
    return mesh_ ? mesh_->CalculateTriangulation() : NavTriangulation{};
}

// The crowd's filters were filled with the earlier costs, so each is filled again with its own
// mask.
void NavSystem::SetAreaCost(int area, float cost) {
    if (!mesh_)
        return;
    mesh_->SetAreaCost(area, cost);
    if (crowd_)
        for (int i = 0; i < filterCount_; ++i)
            mesh_->FillFilter(*crowd_->getEditableFilter(i), filterMasks_[size_t(i)]);
}

int NavSystem::agentCount() const {
    int count = 0;
    for (Handle handle : agents_)
        if (const NavMeshAgent* agent = AgentOf(handle); agent && agent->crowdIndex_ >= 0)
            ++count;
    return count;
}

// ---- Crowd filters -------------------------------------------------------------------------

void NavSystem::ResetFilters() {
    // Masks recorded for an earlier crowd do not describe this one's filters. All areas goes in
    // first to hold slot 0, FilterFor's fallback.
    filterCount_ = 0;
    FilterFor(NavAreas::kAllAreas);
}

// Finds the slot of an area mask or fills the next free one. Only the low 16 bits count: -1
// becomes 0xffff, and masks differing higher up share a slot.
int NavSystem::FilterFor(int areaMask) {
    const int flags = areaMask & 0xffff;
    for (int i = 0; i < filterCount_; ++i)
        if (filterMasks_[size_t(i)] == flags)
            return i;
    if (filterCount_ == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!warnedFilters_)
            log::Warn("Navigation: agents use more than {} area masks; the rest walk all areas",
                      DT_CROWD_MAX_QUERY_FILTER_TYPE);
        warnedFilters_ = true;
        return 0;
    }
    const int slot = filterCount_++;
    filterMasks_[size_t(slot)] = flags;
    mesh_->FillFilter(*crowd_->getEditableFilter(slot), flags);
    return slot;
}

// ---- Agents --------------------------------------------------------------------------------

void NavSystem::FillParams(const NavMeshAgent& agent, dtCrowdAgentParams& params) {
    // Clears the padding bytes too, because Present compares whole structs with memcmp.
    std::memset(&params, 0, sizeof(params));
    const bool halted = agent.isStopped || agent.arrived_;
    params.radius = Sane(agent.radius, 0.5f, 0.0f);
    params.height = Sane(agent.height, 2.0f, 0.01f);
    params.maxAcceleration = Sane(agent.acceleration, 8.0f, 0.0f);
    // Brake ahead so as to come to rest at the stopping distance, not overshoot it.
    const float toStop =
        std::max(0.0f, agent.endDistance_ - Sane(agent.stoppingDistance, 0.0f, 0.0f));
    // The root is the highest speed that can still be braked to zero in the distance left: at
    // acceleration 8, 0.25 left allows 2, while 1 left allows 4 and a speed of 3.5 is not limited.
    params.maxSpeed = halted ? 0.0f
                             : std::min(Sane(agent.speed, 3.5f, 0.0f),
                                        std::sqrt(2.0f * params.maxAcceleration * toStop));
    params.collisionQueryRange = std::max(params.radius, 0.1f) * 12.0f;
    params.pathOptimizationRange = std::max(params.radius, 0.1f) * 30.0f;
    params.separationWeight = 2.0f;
    // A halted agent needs no avoidance, which would only sample velocities up to zero.
    params.updateFlags = kSteering | (halted ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE);
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = static_cast<unsigned char>(FilterFor(agent.areaMask));
    params.userData = PackHandle(agent.handle());
}

void NavSystem::Register(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), agent.handle()) != agents_.end())
        return;
    agents_.push_back(agent.handle());
    Place(agent);
}

void NavSystem::Unregister(NavMeshAgent& agent) {
    RemoveFromCrowd(agent);
    std::erase(agents_, agent.handle());
    agent.wantsTarget_ = false;
    agent.targetFound_ = false;
    agent.arrived_ = false;
}

// The agent must be off the crowd when this is called, or its earlier slot would stay taken.
bool NavSystem::Place(NavMeshAgent& agent) {
    const Vec3 pivot = agent.transform().position();
    // Recorded even if placing fails below, so Present does not retry a waiting agent every frame
    // while it stands still.
    agent.lastPosition_ = pivot;
    if (!crowd_ || !Finite(pivot))
        return false;
    const Vec3 feet = pivot - Vec3(0.0f, agent.baseOffset, 0.0f);
    dtCrowdAgentParams params;
    // Reset before FillParams, which would turn a leftover arrived_ or a short endDistance_ into a
    // low maximum speed.
    agent.arrived_ = false;
    agent.endDistance_ = kFar;
    FillParams(agent, params);
    const int index = crowd_->addAgent(&feet.x, &params);
    if (index < 0) {
        if (!warnedFull_)
            log::Warn("Navigation: the crowd is full ({} agents); {} waits", maxAgents_,
                      agent.name());
        warnedFull_ = true;
        return false;
    }
    // Detour hands out a slot even when it finds no polygon near the feet, so the slot has to be
    // given back.
    if (crowd_->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
        crowd_->removeAgent(index);
        if (!agent.warnedOffMesh_)
            log::Warn("Navigation: agent {} at ({:.1f}, {:.1f}, {:.1f}) is not near the navmesh",
                      agent.name(), pivot.x, pivot.y, pivot.z);
        agent.warnedOffMesh_ = true;
        return false;
    }
    agent.crowdIndex_ = index;
    if (agent.wantsTarget_)
        RequestTarget(agent);
    return true;
}

void NavSystem::RemoveFromCrowd(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdIndex_ >= 0)
        crowd_->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// True means a polygon was found near the destination and Detour took the request; the path itself
// is searched for in later crowd updates. On failure wantsTarget_ is left as it was, so the next
// Place can ask again.
bool NavSystem::RequestTarget(NavMeshAgent& agent) {
    agent.arrived_ = false;
    agent.endDistance_ = kFar;
    agent.targetFound_ = false;
    if (!crowd_ || agent.crowdIndex_ < 0)
        return false;
    Vec3 snapped(0.0f);
    const uint32_t ref = mesh_->NearestPolygon(agent.destination_, mesh_->endpointExtents() * 2.0f,
                                               agent.areaMask, snapped);
    if (!ref) {
        // Without this the agent would walk on towards its previous target.
        crowd_->resetMoveTarget(agent.crowdIndex_);
        return false;
    }
    agent.destination_ = snapped;
    agent.targetFound_ = crowd_->requestMoveTarget(agent.crowdIndex_, ref, &snapped.x);
    return agent.targetFound_;
}

void NavSystem::ResetTarget(NavMeshAgent& agent) {
    agent.endDistance_ = kFar;
    agent.wantsTarget_ = false;
    agent.targetFound_ = false;
    agent.arrived_ = false;
    if (crowd_ && agent.crowdIndex_ >= 0)
        crowd_->resetMoveTarget(agent.crowdIndex_);
}

// Needs a crowd with the agent on it. Feet 0.4 from the crowd's position slide and keep their
// path; feet 3 away, or an agent not in the walking state, are removed and placed anew.
void NavSystem::MoveTo(NavMeshAgent& agent, Vec3 pivot) {
    const Vec3 feet = pivot - Vec3(0.0f, agent.baseOffset, 0.0f);
    dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(agent.crowdIndex_);
    if (Finite(feet) && glm::length(feet - ToVec3(crowdAgent->npos)) <= kSlideDistance &&
        crowdAgent->state == DT_CROWDAGENT_STATE_WALKING) {
        const dtQueryFilter* filter = crowd_->getFilter(crowdAgent->params.queryFilterType);
        if (crowdAgent->corridor.movePosition(&feet.x, &mesh_->query(), filter)) {
            // The slide can stop short at a mesh edge, so the crowd takes the corridor's position.
            // lastPosition_ takes the pivot, so the same move is not handled again.
            std::memcpy(crowdAgent->npos, crowdAgent->corridor.getPos(), sizeof(float) * 3);
            agent.lastPosition_ = pivot;
            return;
        }
    }
    // A jump: take the agent off and put it back where its object now is.
    RemoveFromCrowd(agent);
    Place(agent);
}

// A polygon is looked for before anything changes, so a refused warp leaves the agent and its
// destination alone.
bool NavSystem::Warp(NavMeshAgent& agent, Vec3 position) {
    if (!crowd_ || !Finite(position))
        return false;
    const Vec3 up(0.0f, agent.baseOffset, 0.0f);
    // The same reach addAgent searches with, so this check and the later Place agree.
    const float* reach = crowd_->getQueryHalfExtents();
    Vec3 snapped(0.0f);
    if (!mesh_->NearestPolygon(position - up, ToVec3(reach), agent.areaMask, snapped))
        return false;
    RemoveFromCrowd(agent);
    agent.wantsTarget_ = false;
    agent.targetFound_ = false;
    // Must come before Place, which reads the position from the transform.
    agent.transform().SetPosition(snapped + up);
    return Place(agent);
}

const dtCrowdAgent* NavSystem::CrowdAgent(const NavMeshAgent& agent) const {
    if (!crowd_ || agent.crowdIndex_ < 0)
        return nullptr;
    const dtCrowdAgent* crowdAgent = crowd_->getAgent(agent.crowdIndex_);
    return crowdAgent && crowdAgent->active ? crowdAgent : nullptr;
}

// Callers must read corners_ before the next call overwrites it, for any agent. A path with more
// than kMaxPathCorners corners is cut there, which Detour does not report as a failure.
int NavSystem::StraightPath(const NavMeshAgent& agent) const {
    const dtCrowdAgent* crowdAgent = CrowdAgent(agent);
    if (!crowdAgent || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID)
        return -1;
    const dtPathCorridor& corridor = crowdAgent->corridor;
    corners_.resize(size_t(kMaxPathCorners) * 3);
    int count = 0;
    if (dtStatusFailed(mesh_->query().findStraightPath(
            corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
            corners_.data(), nullptr, nullptr, &count, kMaxPathCorners)))
        return -1;
    return count;
}

NavPath NavSystem::CurrentPath(const NavMeshAgent& agent) const {
    NavPath path;
    const int count = StraightPath(agent);
    if (count < 0)
        return path;
    for (int i = 0; i < count; ++i)
        path.corners.push_back(ToVec3(&corners_[size_t(i) * 3]));
    path.status = CrowdAgent(agent)->partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

// Corners (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11; a count below 2, including -1, skips the
// loop and gives 0.
float NavSystem::PathLength(const NavMeshAgent& agent) const {
    float length = 0.0f;
    const int count = StraightPath(agent);
    for (int i = 1; i < count; ++i)
        length +=
            glm::length(ToVec3(&corners_[size_t(i) * 3]) - ToVec3(&corners_[size_t(i - 1) * 3]));
    return length;
}

// ---- The frame -----------------------------------------------------------------------------

void NavSystem::Present() {
    if (!crowd_)
        return;
    // Comes first because the loop below dereferences AgentOf without a check.
    std::erase_if(agents_, [](Handle handle) { return AgentOf(handle) == nullptr; });
    // Agents waiting for the mesh try again once moved; agents on it pick up changed settings
    // and moves made by other code.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *AgentOf(agents_[i]);
        const Vec3 pivot = agent.transform().position();
        const bool moved = glm::length(pivot - agent.lastPosition_) > kMovedEpsilon;
        if (agent.crowdIndex_ < 0) {
            if (moved)
                Place(agent);
            continue;
        }
        if (agent.updatePosition && moved)
            MoveTo(agent, pivot);
        // MoveTo may have taken the agent off without finding it a new place.
        if (agent.crowdIndex_ < 0)
            continue;
        // Handed to the crowd only when changed: most agents walk on as they were.
        dtCrowdAgentParams params;
        FillParams(agent, params);
        const dtCrowdAgent* current = crowd_->getAgent(agent.crowdIndex_);
        // Comparing bytes works because FillParams zeroes the padding and Detour copies the struct
        // whole.
        if (std::memcmp(&current->params, &params, sizeof(params)) != 0)
            crowd_->updateAgentParameters(agent.crowdIndex_, &params);
    }

    const float dt = engine_.time().deltaTime;
    // Written this way to stop on NaN too; moves and settings were already taken up.
    if (!(dt > 0.0f))
        return;
    crowd_->update(dt, nullptr);
    // getAgentCount is the crowd's capacity, not the number in use, so free slots are skipped.
    // removeAgent shifts no other slot, so the loop may call it.
    for (int i = 0; i < crowd_->getAgentCount(); ++i) {
        const dtCrowdAgent* crowdAgent = crowd_->getAgent(i);
        if (!crowdAgent->active)
            continue;
        NavMeshAgent* agent = AgentOf(UnpackHandle(crowdAgent->params.userData));
        if (!agent || agent->crowdIndex_ != i) {
            crowd_->removeAgent(i);  // its owner went without telling us
            continue;
        }
        Writeback(*agent, *crowdAgent, dt);
    }
}

// Runs after the crowd step; arrived_ and endDistance_ set here shape the maximum speed FillParams
// gives next frame.
void NavSystem::Writeback(NavMeshAgent& agent, const dtCrowdAgent& crowdAgent, float dt) {
    const Vec3 feet = ToVec3(crowdAgent.npos);
    agent.arrived_ = false;
    agent.endDistance_ = kFar;
    if (crowdAgent.targetState == DT_CROWDAGENT_TARGET_VALID) {
        // The end is near once it is among the corners (Detour drops corners within a
        // centimetre, so none left means it is reached).
        const int n = crowdAgent.ncorners;
        // Detour lists only the next few corners, so endDistance_ stays kFar until the last one is
        // the end. With 0.3 left, a stopping distance of 0.5 counts as arrived and one of 0 does
        // not.
        if (n == 0 || (crowdAgent.cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) {
            float left = 0.0f;
            Vec3 from = feet;
            for (int c = 0; c < n; ++c) {
                const Vec3 corner = ToVec3(&crowdAgent.cornerVerts[c * 3]);
                left += glm::length(corner - from);
                from = corner;
            }
            agent.endDistance_ = left;
            agent.arrived_ =
                left <= std::max(Sane(agent.stoppingDistance, 0.0f, 0.0f), kArriveDistance);
        }
    }
    Transform& transform = agent.transform();
    if (agent.updatePosition) {
        transform.SetPosition(feet + Vec3(0.0f, agent.baseOffset, 0.0f));
        // Read back from the transform, so Present does not take the crowd's own step for an
        // outside move.
        agent.lastPosition_ = transform.position();
    }
    if (agent.updateRotation) {
        // Height is left out so that slopes do not tilt the object, and a speed of 0.1 or less
        // does not turn it. With angularSpeed 120 and dt 0.02 the turn step is 2.4.
        const Vec3 heading(crowdAgent.vel[0], 0.0f, crowdAgent.vel[2]);
        if (glm::length(heading) > 0.1f)
            transform.SetRotation(math::RotateTowards(transform.rotation(),
                                                      math::LookRotation(heading),
                                                      Sane(agent.angularSpeed, 120.0f, 0.0f) * dt));
    }
}

// Drops a destroyed agent from both the crowd and agents_; other component types are ignored.
void NavSystem::ComponentDestroyed(Component& component) {
    if (auto* agent = dynamic_cast<NavMeshAgent*>(&component))
        Unregister(*agent);
}

}  // namespace engine
