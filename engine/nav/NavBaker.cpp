/*
 * Turns triangle geometry into packed Detour tiles. Bake checks the settings, lays a tile grid
 * over the bounds, gives each triangle an area and lists it under the tiles it may touch, then
 * lets workers draw tile indices from one atomic counter. The Grid is only read once they start,
 * and a worker writes only to the slots of the tile it drew, so no lock is needed. BakeTile takes
 * one tile through Recast's stages. After the workers are joined, the non-empty tiles are gathered
 * and checked against the size of a polygon reference.
 */
#include "engine/nav/NavBaker.h"

#include "engine/log/Log.h"
#include "engine/nav/NavAreas.h"

#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace engine {
namespace {

// Recast keeps area 0 for "nothing here", so area index i bakes as i + 1. Obstacles bake as
// the highest id: where spans merge the higher id wins, so an obstacle is never painted over
// by the ground it stands on. They are cleared before the walkable surface is extracted.
constexpr unsigned char kObstacleMark = RC_WALKABLE_AREA;

// Collects Recast's error text; one per worker, so no locking.
class BakeContext : public rcContext {
  public:
    // Logging stays enabled because Recast's error text reaches lastError only through doLog.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

  protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR)
            lastError.assign(message, size_t(std::max(0, length)));
    }
};

// Recast objects come from its own allocators, so each unique_ptr needs the matching rcFree
// function rather than delete.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// What every tile shares: the grid, the per-triangle Recast areas and which triangles
// touch which tile.
struct Grid {
    rcConfig base{};  // the tile config less its bounds
    float origin[3] = {0, 0, 0};
    float top = 0.0f;
    float tileWorld = 0.0f;
    int tilesX = 0;
    int tilesZ = 0;
    const NavGeometry* geometry = nullptr;
    std::vector<unsigned char> triangleAreas;
    std::vector<std::vector<uint32_t>> buckets;  // triangles per tile
};

bool Usable(const NavBakeSettings& s) {
    // The finite test also turns away infinity, which would pass v > 0 and then have no valid
    // conversion to int in BaseConfig.
    const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    // Negative region areas, edge lengths and errors are let through, since BaseConfig raises them
    // to zero. The slope must stay below 90 degrees so that its cosine in TriangleAreas is above
    // zero.
    return positive(s.cellSize) && positive(s.cellHeight) && positive(s.agentHeight) &&
           std::isfinite(s.agentRadius) && s.agentRadius >= 0.0f &&
           std::isfinite(s.agentMaxClimb) && s.agentMaxClimb >= 0.0f &&
           std::isfinite(s.agentMaxSlope) && s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f &&
           s.tileSize >= 8 && s.tileSize <= 4096 && std::isfinite(s.minRegionArea) &&
           std::isfinite(s.mergeRegionArea) && std::isfinite(s.maxEdgeLength) &&
           std::isfinite(s.maxSimplificationError) && std::isfinite(s.detailSampleDistance) &&
           std::isfinite(s.detailSampleMaxError);
}

rcConfig BaseConfig(const NavBakeSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the walker each time: headroom and radius up, climb down. With the
    // defaults a radius of 0.5 m over 0.3 m cells is 1.67, so 2 cells, and the mesh really keeps
    // 0.6 m from walls.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = int(std::max(0.0f, s.maxEdgeLength) / s.cellSize);
    cfg.maxSimplificationError = std::max(0.0f, s.maxSimplificationError);
    // Region sizes become cell counts: 2 m² over 0.09 m² cells is 22 cells, and 20 m² is 222.
    const float cellArea = s.cellSize * s.cellSize;
    cfg.minRegionArea = int(std::max(0.0f, s.minRegionArea) / cellArea);
    cfg.mergeRegionArea = int(std::max(0.0f, s.mergeRegionArea) / cellArea);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // With a radius of 2 cells the border is 5, so a 128-cell tile is voxelised as 138 by 138.
    cfg.borderSize = cfg.walkableRadius + 3;  // enough overlap for erosion and outlines
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist =
        s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * std::max(0.0f, s.detailSampleMaxError);
    return cfg;
}

// Walkable areas for faces that look up enough, nothing for steeper ones, the obstacle mark
// for every face of an obstacle.
std::vector<unsigned char> TriangleAreas(const NavGeometry& g, float maxSlope) {
    const float minUp = std::cos(maxSlope * math::kDeg2Rad);
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    std::vector<unsigned char> areas(g.triangleCount());
    for (size_t t = 0; t < areas.size(); ++t) {
        const int area = g.areas()[t];
        // Obstacle faces skip the slope test because their sides and undersides are needed too:
        // FindObstacles measures the solid extent from them.
        if (area == NavAreas::kNotWalkable) {
            areas[t] = kObstacleMark;
            continue;
        }
        const Vec3 a = v[idx[t * 3]], b = v[idx[t * 3 + 1]], c = v[idx[t * 3 + 2]];
        // Winding counts: a face whose normal points down is not walkable. A degenerate triangle
        // gets a zero normal, which fails the test below because minUp is positive.
        const Vec3 normal = math::Normalized(glm::cross(b - a, c - a));
        areas[t] = normal.y > minUp ? static_cast<unsigned char>(area + 1) : RC_NULL_AREA;
    }
    return areas;
}

void Bucket(Grid& grid) {
    const NavGeometry& g = *grid.geometry;
    // A tile also needs the triangles in its border, or its edge would be eroded and outlined
    // without the neighbouring ground. With the defaults the pad is 1.5 m and a tile 38.4 m, so a
    // triangle from 37.5 to 38 m goes to tiles 0 and 1.
    const float pad = float(grid.base.borderSize) * grid.base.cs;
    grid.buckets.assign(size_t(grid.tilesX) * size_t(grid.tilesZ), {});
    const auto tileOf = [&](float world, float origin, int count) {
        // The padded box can reach past the grid on either side, so the index is clamped to the
        // outermost tiles.
        return std::clamp(int(std::floor((world - origin) / grid.tileWorld)), 0, count - 1);
    };
    const auto& v = g.vertices();
    const auto& idx = g.indices();
    for (uint32_t t = 0; t < g.triangleCount(); ++t) {
        const Vec3 a = v[idx[t * 3]], b = v[idx[t * 3 + 1]], c = v[idx[t * 3 + 2]];
        const Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        const int x0 = tileOf(lo.x - pad, grid.origin[0], grid.tilesX);
        const int x1 = tileOf(hi.x + pad, grid.origin[0], grid.tilesX);
        const int z0 = tileOf(lo.z - pad, grid.origin[2], grid.tilesZ);
        const int z1 = tileOf(hi.z + pad, grid.origin[2], grid.tilesZ);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                grid.buckets[size_t(z) * size_t(grid.tilesX) + size_t(x)].push_back(t);
    }
}

// Obstacles are solid: in each column everything from an obstacle's lowest surface to its
// highest goes, including ground it was sunk into. The extent is taken before the span
// filters run, since they may clear the obstacle's own lower faces.
struct ObstacleColumns {
    std::vector<unsigned short> lo, hi;
    bool any = false;
};

ObstacleColumns FindObstacles(const rcHeightfield& hf) {
    ObstacleColumns columns;
    const size_t cells = size_t(hf.width) * size_t(hf.height);
    // The starting values form an empty range, low above high, so a column without obstacles
    // matches no span in ClearObstacles.
    columns.lo.assign(cells, 0xffff);
    columns.hi.assign(cells, 0);
    for (size_t i = 0; i < cells; ++i)
        for (const rcSpan* s = hf.spans[i]; s; s = s->next)
            if (s->area == kObstacleMark) {
                columns.lo[i] = std::min<unsigned short>(columns.lo[i], s->smin);
                columns.hi[i] = std::max<unsigned short>(columns.hi[i], s->smax);
                columns.any = true;
            }
    return columns;
}

void ClearObstacles(rcHeightfield& hf, const ObstacleColumns& columns) {
    if (!columns.any)
        return;
    const size_t cells = size_t(hf.width) * size_t(hf.height);
    // A span is judged by its top, the surface one would stand on. With an obstacle from 10 to 30,
    // ground topping out at 12 is cleared and a floor at 31 stays. Several obstacles in one column
    // count as one range, so a floor between them is cleared as well.
    for (size_t i = 0; i < cells; ++i)
        for (rcSpan* s = hf.spans[i]; s; s = s->next)
            if (s->area == kObstacleMark || (s->smax >= columns.lo[i] && s->smax <= columns.hi[i]))
                s->area = RC_NULL_AREA;
}

// Bakes one tile into `out`; an empty blob when nothing walkable falls in it.
bool BakeTile(const Grid& grid, int tx, int tz, BakeContext& ctx, NavTileBlob& out) {
    rcConfig cfg = grid.base;
    // The bounds grow by the border on all four sides and must match cfg.width and cfg.height: for
    // tile 1 with the defaults x runs from 36.9 to 78.3 m past the origin, which is 138 cells of
    // 0.3 m.
    const float pad = float(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = grid.origin[0] + float(tx) * grid.tileWorld - pad;
    cfg.bmin[1] = grid.origin[1];
    cfg.bmin[2] = grid.origin[2] + float(tz) * grid.tileWorld - pad;
    cfg.bmax[0] = grid.origin[0] + float(tx + 1) * grid.tileWorld + pad;
    cfg.bmax[1] = grid.top;
    cfg.bmax[2] = grid.origin[2] + float(tz + 1) * grid.tileWorld + pad;

    // Here and below, returning true with `out` untouched means there is nothing to walk on; false
    // makes Bake give up the whole mesh.
    const auto& bucket = grid.buckets[size_t(tz) * size_t(grid.tilesX) + size_t(tx)];
    if (bucket.empty())
        return true;

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return false;
    const auto& v = grid.geometry->vertices();
    const auto& idx = grid.geometry->indices();
    for (uint32_t t : bucket) {
        // Recast reads three consecutive floats from each pointer, which relies on x, y and z
        // lying side by side in Vec3.
        const float* a = &v[idx[t * 3]].x;
        const float* b = &v[idx[t * 3 + 1]].x;
        const float* c = &v[idx[t * 3 + 2]].x;
        // The last argument is the merge threshold: when spans merge with tops within that many
        // cells of each other, the higher area id is kept.
        if (!rcRasterizeTriangle(&ctx, a, b, c, grid.triangleAreas[t], *solid, cfg.walkableClimb))
            return false;
    }
    // Obstacles are measured before the filters but cleared after them. Cleared earlier, a low
    // obstacle's top would be an unwalkable span within climbing reach of the ground, and the
    // first filter would make it walkable again. That filter can also copy the obstacle mark onto
    // a low span above, and the later clearing removes such copies.
    const ObstacleColumns obstacles = FindObstacles(*solid);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    ClearObstacles(*solid, obstacles);

    std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return false;
    // The compact field holds what the later stages need, so the voxels are freed early to keep
    // each worker's peak memory down.
    solid.reset();
    if (chf->spanCount == 0)
        return true;
    // Order matters: erosion first takes away cells too near a wall, the distance field is
    // measured on what remains, and the regions are grown from that field. Passing the border size
    // keeps the overlap out of the tile's own polygons.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return false;
    if (contours->nconts == 0)
        return true;
    std::unique_ptr<rcPolyMesh, PolyMeshFree> mesh(rcAllocPolyMesh());
    if (!mesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh))
        return false;
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return false;
    // Released only now because the detail mesh samples its heights from the compact field.
    chf.reset();
    contours.reset();
    if (mesh->npolys == 0)
        return true;
    // Detour's vertex indices are 16 bits wide and it would refuse such a tile; checking here
    // gives a message that names the remedy.
    if (mesh->nverts >= 0xffff) {
        ctx.lastError = "too many vertices in one tile; use smaller tiles";
        return false;
    }

    // Back from Recast ids to area indices; each area is one flag bit for query filters.
    for (int i = 0; i < mesh->npolys; ++i) {
        // For example, Recast id 3 becomes area 2 and flag 4, the same bit that
        // NavAreas::MaskOf(2) gives.
        const int area = std::max(0, int(mesh->areas[i]) - 1);
        mesh->areas[i] = static_cast<unsigned char>(area);
        mesh->flags[i] = static_cast<unsigned short>(1u << area);
    }

    // These pointers borrow the arrays of `mesh` and `detail`, so both must live until
    // dtCreateNavMeshData has packed them.
    dtNavMeshCreateParams params{};
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = mesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // The rounded cell counts are turned back into metres, so the tile records the walker it was
    // really baked for.
    params.walkableHeight = float(cfg.walkableHeight) * cfg.ch;
    params.walkableRadius = float(cfg.walkableRadius) * cfg.cs;
    params.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
    params.tileX = tx;
    // Detour calls the second grid axis y; here it is world z.
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, mesh->bmin);
    rcVcopy(params.bmax, mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        ctx.lastError = "Detour could not pack the tile";
        return false;
    }
    out = NavTileBlob(tx, tz, data, size);
    return true;
}

// Bits needed to number `count` items from zero: 1 needs 0, and 300 rounds up to 512 and needs 9.
int BitsFor(int count) {
    return int(dtIlog2(dtNextPow2(static_cast<unsigned int>(std::max(1, count)))));
}

}  // namespace

int NavBaker::WorkerCount(const NavBakeSettings& settings, int tileCount) {
    int workers =
        settings.threads > 0 ? settings.threads : int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1;
    // workers beyond the tile count would find nothing to do.
    return std::clamp(workers, 1, std::max(1, tileCount));
}

std::optional<NavTileSet> NavBaker::Bake(const NavGeometry& geometry,
                                         const NavBakeSettings& settings,
                                         NavBakeProgress* progress) {
    if (!Usable(settings)) {
        log::Error("Navigation: bake settings are out of range; nothing baked");
        return std::nullopt;
    }
    Grid grid;
    grid.base = BaseConfig(settings);
    grid.geometry = &geometry;
    grid.tileWorld = float(settings.tileSize) * settings.cellSize;

    NavTileSet set;
    const Vec3 lo = geometry.boundsMin();
    const Vec3 hi = geometry.boundsMax();
    // Headroom above the highest surface, and a cell below the lowest.
    grid.origin[0] = lo.x;
    grid.origin[1] = lo.y - settings.cellHeight;
    grid.origin[2] = lo.z;
    grid.top = hi.y + settings.agentHeight;
    int cellsX = 0, cellsZ = 0;
    const float bmin[3] = {lo.x, grid.origin[1], lo.z};
    const float bmax[3] = {hi.x, grid.top, hi.z};
    rcCalcGridSize(bmin, bmax, settings.cellSize, &cellsX, &cellsZ);
    // Rounds up so that a partly filled tile counts: 300 cells at 128 a tile give 3. The minimum
    // of 1 covers bounds without width.
    grid.tilesX = std::max(1, (cellsX + settings.tileSize - 1) / settings.tileSize);
    grid.tilesZ = std::max(1, (cellsZ + settings.tileSize - 1) / settings.tileSize);

    rcVcopy(set.params.orig, grid.origin);
    set.params.tileWidth = grid.tileWorld;
    set.params.tileHeight = grid.tileWorld;
    set.params.maxTiles = grid.tilesX * grid.tilesZ;
    // Holds until the real maximum is known after the bake; empty geometry returns with this value
    // and no tiles.
    set.params.maxPolys = 1;
    if (geometry.empty())
        return set;

    const int tileBits = BitsFor(set.params.maxTiles);
    // Checked before the costly work; it also leaves at least 6 of the 22 bits tested at the end
    // for polygons.
    if (tileBits > 16) {
        log::Error("Navigation: {}x{} tiles are too many; raise the tile size", grid.tilesX,
                   grid.tilesZ);
        return std::nullopt;
    }
    grid.triangleAreas = TriangleAreas(geometry, settings.agentMaxSlope);
    Bucket(grid);

    const int tileCount = grid.tilesX * grid.tilesZ;
    if (progress)
        progress->Begin(tileCount);
    const auto stopped = [progress] { return progress && progress->cancelled(); };
    // Sized up front so that workers can fill their own slots without the vector ever moving.
    std::vector<NavTileBlob> baked(static_cast<size_t>(tileCount));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::string> errors(static_cast<size_t>(tileCount));
    const auto work = [&] {
        BakeContext ctx;
        // The atomic increment gives each index to one worker. Failure and cancellation are looked
        // at only between tiles, so a tile already started is completed. Indices run along x
        // first, as in Bucket: index 7 in a grid 3 wide is tile 1,2.
        for (int i = next++; i < tileCount && !failed && !stopped(); i = next++) {
            bool ok = false;
            // An exception leaving a thread's function would end the program, so it is turned into
            // a failed tile.
            try {
                ok = BakeTile(grid, i % grid.tilesX, i / grid.tilesX, ctx, baked[size_t(i)]);
            } catch (const std::exception& e) {
                ctx.lastError = e.what();
            }
            if (!ok) {
                // The text must never be empty, because the report below finds the failed tile by
                // its non-empty entry.
                errors[size_t(i)] = ctx.lastError.empty() ? "Recast failed" : ctx.lastError;
                failed = true;
            } else if (progress) {
                progress->TileBaked();
            }
        }
    };
    const int workers = WorkerCount(settings, tileCount);
    if (workers == 1) {
        work();
    } else {
        // The pool's destructor joins the threads at the end of this block, so everything they
        // wrote can be read after it.
        std::vector<std::jthread> pool;
        pool.reserve(size_t(workers));
        for (int w = 0; w < workers; ++w)
            pool.emplace_back(work);
    }
    // A real failure is reported even if a cancel came too. A cancel arriving after the last tile
    // still discards the result.
    if (stopped() && !failed) {
        log::Info("Navigation: the bake was called off");
        return std::nullopt;
    }
    if (failed) {
        // Several workers may fail before they see the flag; only the lowest tile index is logged.
        for (int i = 0; i < tileCount; ++i)
            if (!errors[size_t(i)].empty()) {
                log::Error("Navigation: tile {},{} failed to bake: {}", i % grid.tilesX,
                           i / grid.tilesX, errors[size_t(i)]);
                break;
            }
        return std::nullopt;
    }

    int maxPolys = 1;
    // Walking the slots by index keeps the tile order the same whatever the number of workers.
    for (NavTileBlob& tile : baked)
        if (!tile.empty()) {
            // Detour puts the tile header at the start of its data.
            const auto* header = reinterpret_cast<const dtMeshHeader*>(tile.data());
            maxPolys = std::max(maxPolys, header->polyCount);
            set.tiles.push_back(std::move(tile));
        }
    // A 32-bit polygon reference is shared by salt, tile and polygon bits, and Detour wants at
    // least 10 for the salt. With 300 tiles taking 9 bits, 13 remain, or 8192 polygons a tile.
    if (tileBits + BitsFor(maxPolys) > 22) {
        log::Error(
            "Navigation: {} tiles of up to {} polygons do not fit polygon ids; change "
            "the tile size",
            tileCount, maxPolys);
        return std::nullopt;
    }
    set.params.maxPolys = maxPolys;
    return set;
}

}  // namespace engine
