/*
 * Turns baked or cached tiles into a Detour mesh and answers point, path and triangulation queries
 * on it. Baking and cache loading both end in FromTiles, which sets up the mesh, the query object
 * and the scratch buffers. The key made from geometry and settings stays with the mesh, and saving
 * uses it to pick the cache file. Queries build a fresh filter from the area mask and the current
 * costs. Path searches write to scratch buffers kept in the mesh, so two must not run on one mesh
 * at once.
 */
#include "engine/nav/NavMesh.h"

#include "engine/log/Log.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <type_traits>

namespace engine {
namespace {

// A long path across the city visits a few thousand polygons.
constexpr int kMaxNodes = 16384;
// A longer corridor is cut off here, and CalculatePath then reports it as partial because its last
// polygon is not the target's.
constexpr int kMaxPathPolys = 4096;
// The first search box of a nearest-point query; most queries are answered by it.
constexpr float kFirstReach = 1.0f;

// Detour can be built with 64-bit references; polys_ is handed to it directly and NearestPolygon
// returns uint32_t, so neither would fit them.
static_assert(std::is_same_v<dtPolyRef, uint32_t>, "path scratch assumes 32-bit polygon ids");

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// Also cleans up after a FromTiles that gave up halfway, as both calls accept null. The query
// points into the mesh, so it goes first.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::FromTiles(NavTileSet tiles, const NavBakeSettings& settings,
                                            uint64_t key) {
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->settings_ = settings;
    nav->key_ = key;
    nav->costs_.fill(1.0f);
    nav->costs_[NavAreas::kJump] = 2.0f;
    nav->mesh_ = dtAllocNavMesh();
    nav->query_ = dtAllocNavMeshQuery();
    if (!nav->mesh_ || !nav->query_ || dtStatusFailed(nav->mesh_->init(&tiles.params))) {
        log::Error("Navigation: could not set up a mesh of {} tiles", tiles.params.maxTiles);
        return nullptr;
    }
    bool first = true;
    for (NavTileBlob& tile : tiles.tiles) {
        const int size = tile.size();
        unsigned char* data = tile.Release();
        // On success the mesh owns the data and frees it, because of DT_TILE_FREE_DATA. On failure
        // ownership stays here, so the block is freed by hand.
        if (dtStatusFailed(nav->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            log::Error("Navigation: tile {},{} does not fit the mesh", tile.x, tile.y);
            return nullptr;
        }
    }
    // The const reference selects Detour's public getTile(int); the non-const overload is private.
    const dtNavMesh& mesh = *nav->mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header)
            continue;
        ++nav->tileCount_;
        nav->polygonCount_ += tile->header->polyCount;
        const Vec3 lo(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
        const Vec3 hi(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
        nav->boundsMin_ = first ? lo : glm::min(nav->boundsMin_, lo);
        nav->boundsMax_ = first ? hi : glm::max(nav->boundsMax_, hi);
        first = false;
    }
    if (dtStatusFailed(nav->query_->init(nav->mesh_, kMaxNodes))) {
        log::Error("Navigation: could not set up mesh queries");
        return nullptr;
    }
    nav->polys_.resize(kMaxPathPolys);
    nav->straight_.resize(size_t(kMaxPathPolys) * 3);
    return nav;
}

std::unique_ptr<NavMesh> NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                       NavBakeProgress* progress) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<NavTileSet> tiles = NavBaker::Bake(geometry, settings, progress);
    if (!tiles)
        return nullptr;
    const int gridTiles = tiles->params.maxTiles;
    auto nav = FromTiles(std::move(*tiles), settings, NavMeshCache::Key(geometry, settings));
    if (nav)
        log::Info(
            "Navigation: baked {} triangles into {} polygons on {} tiles in {:.0f} ms ({} "
            "workers)",
            geometry.triangleCount(), nav->polygonCount(), nav->tileCount(),
            MillisecondsSince(start), NavBaker::WorkerCount(settings, gridTiles));
    return nav;
}

// Returns null both when no tile set could be loaded and when its tiles do not form a mesh;
// LoadOrBake then bakes in either case.
std::unique_ptr<NavMesh> NavMesh::LoadCached(const NavGeometry& geometry,
                                             const NavBakeSettings& settings,
                                             const std::filesystem::path& cacheDirectory) {
    const uint64_t key = NavMeshCache::Key(geometry, settings);
    std::optional<NavTileSet> tiles =
        NavMeshCache::Load(NavMeshCache::PathFor(cacheDirectory, key), key);
    if (!tiles)
        return nullptr;
    return FromTiles(std::move(*tiles), settings, key);
}

std::unique_ptr<NavMesh> NavMesh::LoadOrBake(const NavGeometry& geometry,
                                             const NavBakeSettings& settings,
                                             const std::filesystem::path& cacheDirectory,
                                             bool* fromCache, NavBakeProgress* progress) {
    if (fromCache)
        *fromCache = false;
    if (auto cached = LoadCached(geometry, settings, cacheDirectory)) {
        if (fromCache)
            *fromCache = true;
        return cached;
    }
    auto nav = Bake(geometry, settings, progress);
    // The result of saving is ignored, so a failed write does not cost the caller the mesh.
    if (nav)
        nav->SaveToCache(cacheDirectory);
    return nav;
}

bool NavMesh::SaveToCache(const std::filesystem::path& cacheDirectory) const {
    return NavMeshCache::Save(NavMeshCache::PathFor(cacheDirectory, key_), key_, *mesh_);
}

// A refused cost leaves the old one in place. An accepted one counts from the next query, since
// FillFilter copies the costs each time.
void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= NavAreas::kMaxAreas || !std::isfinite(cost) || cost < 1.0f) {
        // Costs below 1 would break the search's distance estimate.
        log::Warn("Navigation: area {} cannot cost {}; costs are 1 or more", area, cost);
        return;
    }
    costs_[size_t(area)] = cost;
}

float NavMesh::GetAreaCost(int area) const {
    return area >= 0 && area < NavAreas::kMaxAreas ? costs_[size_t(area)] : 1.0f;
}

// Detour lets a polygon through when its flags share a bit with the mask. Only the low 16 bits are
// kept: -1 becomes 0xffff, and 0x10000 becomes 0, which matches nothing.
void NavMesh::FillFilter(dtQueryFilter& filter, int areaMask) const {
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
    for (int i = 0; i < NavAreas::kMaxAreas; ++i)
        filter.setAreaCost(i, costs_[size_t(i)]);
}

uint32_t NavMesh::NearestPolygon(Vec3 point, Vec3 extents, int areaMask, Vec3& nearest) const {
    if (!Finite(point) || polygonCount_ == 0)
        return 0;
    dtQueryFilter filter;
    FillFilter(filter, areaMask);
    dtPolyRef ref = 0;
    float found[3];
    query_->findNearestPoly(&point.x, &extents.x, &filter, &ref, found);
    if (ref)
        nearest = Vec3(found[0], found[1], found[2]);
    return ref;
}

// Detour takes half sizes: an agent height of 1.8 searches 1 to each side and 1.8 up and down,
// while a height of 0.5 still searches 1 up and down.
Vec3 NavMesh::endpointExtents() const {
    return Vec3(1.0f, std::max(1.0f, settings_.agentHeight), 1.0f);
}

std::optional<NavMeshHit> NavMesh::SamplePosition(Vec3 point, float maxDistance,
                                                  int areaMask) const {
    if (!Finite(point) || std::isnan(maxDistance) || maxDistance < 0.0f ||
        (areaMask & 0xffff) == 0 || polygonCount_ == 0)
        return std::nullopt;
    // No mesh point is farther than the far corner of the mesh's bounds.
    const Vec3 far = glm::max(glm::abs(point - boundsMin_), glm::abs(point - boundsMax_));
    // Also turns an infinite maxDistance into a finite limit, so the growing box below has an end.
    const float limit = std::min(maxDistance, glm::length(far) + 1.0f);
    dtQueryFilter filter;
    FillFilter(filter, areaMask);

    // Grow the search box from small: a small box is cheap and answers most queries, and a
    // point found at distance d is the nearest once the box reaches d.
    float reach = std::min(limit, kFirstReach);
    while (true) {
        const float extents[3] = {reach, reach, reach};
        dtPolyRef ref = 0;
        float nearest[3];
        query_->findNearestPoly(&point.x, extents, &filter, &ref, nearest);
        if (ref) {
            const Vec3 position(nearest[0], nearest[1], nearest[2]);
            const float distance = glm::length(position - point);
            // Detour tests polygon bounds against the box, so a hit can lie outside it. With reach
            // 1 and a hit at 1.5, something nearer may have been missed, so the search runs again
            // with reach 1.5.
            if (distance <= reach || reach >= limit) {
                if (distance > maxDistance)
                    return std::nullopt;
                unsigned char area = 0;
                mesh_->getPolyArea(ref, &area);
                return NavMeshHit{position, distance, int(area)};
            }
            reach = std::min(limit, distance);
        } else {
            if (reach >= limit)
                return std::nullopt;
            // With nothing found and a limit of 50, the reach goes 1, 4, 16, 50.
            reach = std::min(limit, reach * 4.0f);
        }
    }
}

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls it tight into
// corners. The path is cleared before the checks, so that a false return does not leave an earlier
// result behind.
bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const {
    path.Clear();
    if (!Finite(from) || !Finite(to) || (areaMask & 0xffff) == 0 || polygonCount_ == 0)
        return false;
    dtQueryFilter filter;
    FillFilter(filter, areaMask);
    const Vec3 extents = endpointExtents();
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query_->findNearestPoly(&from.x, &extents.x, &filter, &startRef, start);
    query_->findNearestPoly(&to.x, &extents.x, &filter, &endRef, end);
    if (!startRef || !endRef)
        return false;

    int count = 0;
    // An unreachable target is no failure to Detour: the corridor then leads to the polygon it
    // judged nearest the target. Running out of search nodes ends the same way.
    const dtStatus found = query_->findPath(startRef, endRef, start, end, &filter, polys_.data(),
                                            &count, kMaxPathPolys);
    if (dtStatusFailed(found) || count == 0)
        return false;
    // Short of the target, the path ends at the reachable point nearest it.
    const bool partial = polys_[size_t(count - 1)] != endRef;
    if (partial) {
        float reachable[3];
        // Until now end is the target's own point, which is off a partial corridor; it moves onto
        // the last polygon before the corners are made.
        if (dtStatusSucceed(
                query_->closestPointOnPoly(polys_[size_t(count - 1)], end, reachable, nullptr)))
            std::copy(reachable, reachable + 3, end);
    }

    int corners = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys_.data(), count, straight_.data(),
                                                nullptr, nullptr, &corners, kMaxPathPolys)) ||
        corners == 0)
        return false;
    path.corners.resize(size_t(corners));
    for (int i = 0; i < corners; ++i)
        path.corners[size_t(i)] = Vec3(straight_[size_t(i) * 3], straight_[size_t(i) * 3 + 1],
                                       straight_[size_t(i) * 3 + 2]);
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

NavPath NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask) const {
    NavPath path;
    CalculatePath(from, to, areaMask, path);
    return path;
}

// Uses the polygons' own corners, not Detour's finer height detail, so on uneven ground the
// triangles can differ from the detailed surface. Vertices are not shared between tiles.
NavTriangulation NavMesh::CalculateTriangulation() const {
    NavTriangulation out;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (!tile || !tile->header)
            continue;
        const int base = int(out.vertices.size());
        for (int v = 0; v < tile->header->vertCount; ++v)
            out.vertices.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1],
                                      tile->verts[v * 3 + 2]);
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            // Off-mesh connections are links between two points and have no surface to
            // triangulate.
            if (poly.getType() != DT_POLYTYPE_GROUND)
                continue;
            // A fan from corner 0: five corners give 0-1-2, 0-2-3 and 0-3-4, with one area entry
            // for each triangle.
            for (int k = 2; k < poly.vertCount; ++k) {
                out.indices.insert(
                    out.indices.end(),
                    {base + poly.verts[0], base + poly.verts[k - 1], base + poly.verts[k]});
                out.areas.push_back(poly.getArea());
            }
        }
    }
    return out;
}

}  // namespace engine
