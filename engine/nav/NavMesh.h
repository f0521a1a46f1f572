#pragma once

#include "engine/math/Math.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavBakeProgress.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/NavTileSet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// The nearest point of the mesh to a query point.
struct NavMeshHit {
    Vec3 position{0.0f};
    float distance = 0.0f;
    int area = 0;
    int mask() const { return NavAreas::MaskOf(area); }
};

// The mesh as triangles: three indices per triangle, one area per triangle.
struct NavTriangulation {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
};

// A baked navigation mesh (tiled Detour mesh) and the queries over it. Queries share one
// search state, so they belong to the main thread.
class NavMesh {
  public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Null, with an error line, when the bake fails (or, quietly, when it is called off through
    // `progress`, which counts its tiles).
    static std::unique_ptr<NavMesh> Bake(const NavGeometry& geometry,
                                         const NavBakeSettings& settings,
                                         NavBakeProgress* progress = nullptr);
    // Loaded from `cacheDirectory` when it holds a bake of this geometry with these settings;
    // otherwise baked and stored there. `fromCache` tells which happened.
    static std::unique_ptr<NavMesh> LoadOrBake(const NavGeometry& geometry,
                                               const NavBakeSettings& settings,
                                               const std::filesystem::path& cacheDirectory,
                                               bool* fromCache = nullptr,
                                               NavBakeProgress* progress = nullptr);
    // The cached bake only; null on a miss.
    static std::unique_ptr<NavMesh> LoadCached(const NavGeometry& geometry,
                                               const NavBakeSettings& settings,
                                               const std::filesystem::path& cacheDirectory);
    static std::unique_ptr<NavMesh> FromTiles(NavTileSet tiles, const NavBakeSettings& settings,
                                              uint64_t key);
    bool SaveToCache(const std::filesystem::path& cacheDirectory) const;

    // The nearest mesh point within `maxDistance` of `point` on an area in `areaMask`.
    std::optional<NavMeshHit> SamplePosition(Vec3 point, float maxDistance, int areaMask) const;
    // A path over areas in `areaMask`. Both ends must lie on the mesh (within a metre
    // across and a walker's height up or down), else the path is Invalid and false returned.
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const;
    NavPath CalculatePath(Vec3 from, Vec3 to, int areaMask) const;
    NavTriangulation CalculateTriangulation() const;

    // Paths prefer cheap areas: crossing a metre of an area costs its cost. Jump costs 2,
    // the rest 1.
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;
    // A Detour filter for the mask and the current costs.
    void FillFilter(dtQueryFilter& filter, int areaMask) const;
    // The Detour polygon nearest `point` within the box of half size `extents` (0 if none),
    // and the nearest point on it.
    uint32_t NearestPolygon(Vec3 point, Vec3 extents, int areaMask, Vec3& nearest) const;

    uint64_t key() const { return key_; }
    const NavBakeSettings& settings() const { return settings_; }
    int tileCount() const { return tileCount_; }
    int polygonCount() const { return polygonCount_; }
    bool empty() const { return polygonCount_ == 0; }
    // How far from the mesh an end of a path may be: half extents of the search box.
    Vec3 endpointExtents() const;

    // For the crowd and the agents; main thread only.
    dtNavMesh& detour() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }

  private:
    NavMesh() = default;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    NavBakeSettings settings_;
    uint64_t key_ = 0;
    int tileCount_ = 0;
    int polygonCount_ = 0;
    Vec3 boundsMin_{0.0f};
    Vec3 boundsMax_{0.0f};
    std::array<float, NavAreas::kMaxAreas> costs_{};
    // Scratch for path queries, kept to spare an allocation per query.
    mutable std::vector<uint32_t> polys_;
    mutable std::vector<float> straight_;
};

}  // namespace engine
