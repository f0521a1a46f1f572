#pragma once

#include "engine/core/Engine.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavPath.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavMeshAgent;

// Navigation for one engine: the area names, the current mesh, and Detour's crowd, which
// steps every NavMeshAgent once a frame in Present with the frame's game time (so agents stand
// still while the time scale is 0). Main thread only. Construct it after the engine and
// destroy it before; it adds and removes itself as an engine system.
class NavSystem final : public EngineSystem {
  public:
    explicit NavSystem(Engine& engine, int maxAgents = 1024, float maxAgentRadius = 2.0f);
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The system of `engine`, or null when it has none.
    static NavSystem* Of(const Engine& engine);

    NavAreas& areas() { return areas_; }
    const NavAreas& areas() const { return areas_; }
    int GetAreaFromName(std::string_view name) const { return areas_.GetAreaFromName(name); }

    // The NavMeshSource shapes of the loaded scenes' active objects, in their current poses.
    NavGeometry CollectGeometry() const;
    // Collects the geometry, loads its mesh from `cacheDirectory` or bakes it (caching it
    // there when a directory is given) and makes it current. False when nothing was built.
    bool Build(const NavBakeSettings& settings = {},
               const std::filesystem::path& cacheDirectory = {});
    // Replaces the mesh (null removes it); enabled agents are placed on the new one and keep
    // their destinations. A crowd made for this mesh and this system's shape is taken as it
    // is; otherwise the crowd is set up here.
    void SetNavMesh(std::unique_ptr<NavMesh> mesh, NavCrowd crowd = {});
    NavCrowdShape crowdShape() const { return {maxAgents_, maxAgentRadius_}; }
    // Crowds this system had to set up itself (a mesh that came without its crowd).
    uint64_t crowdsSetUp() const { return crowdsSetUp_; }
    NavMesh* navMesh() const { return mesh_.get(); }

    // The mesh's queries; nothing is found while there is no mesh.
    std::optional<NavMeshHit> SamplePosition(Vec3 point, float maxDistance, int areaMask) const;
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const;
    NavTriangulation CalculateTriangulation() const;
    void SetAreaCost(int area, float cost);

    // Agents on the crowd (enabled and on the mesh).
    int agentCount() const;

    void Present() override;
    void ComponentDestroyed(Component& component) override;

  private:
    friend class NavMeshAgent;

    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    bool Place(NavMeshAgent& agent);
    void RemoveFromCrowd(NavMeshAgent& agent);
    bool RequestTarget(NavMeshAgent& agent);
    void ResetTarget(NavMeshAgent& agent);
    void MoveTo(NavMeshAgent& agent, Vec3 pivot);
    bool Warp(NavMeshAgent& agent, Vec3 position);
    void FillParams(const NavMeshAgent& agent, dtCrowdAgentParams& params);
    int FilterFor(int areaMask);
    void ResetFilters();
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& agent) const;
    NavPath CurrentPath(const NavMeshAgent& agent) const;
    // The corners of the agent's straight path into the kept buffer; their count, -1 when it
    // has no valid path. Allocates nothing once the buffer has its room.
    int StraightPath(const NavMeshAgent& agent) const;
    // Along the agent's path, as CurrentPath(agent).Length() but with no path built.
    float PathLength(const NavMeshAgent& agent) const;
    void Writeback(NavMeshAgent& agent, const dtCrowdAgent& crowdAgent, float dt);

    Engine& engine_;
    int maxAgents_;
    float maxAgentRadius_;
    NavAreas areas_;
    std::unique_ptr<NavMesh> mesh_;
    NavCrowd crowdOwner_;       // the crowd of mesh_
    dtCrowd* crowd_ = nullptr;  // crowdOwner_'s, or null
    uint64_t crowdsSetUp_ = 0;
    std::vector<Handle> agents_;         // enabled agents, on the crowd or waiting for a mesh
    std::array<int, 16> filterMasks_{};  // the area mask of each crowd filter slot
    int filterCount_ = 0;
    bool warnedFilters_ = false;
    bool warnedFull_ = false;
    mutable std::vector<float> corners_;  // StraightPath's buffer, three floats a corner
};

}  // namespace engine
