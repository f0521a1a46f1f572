/*
 * Works out the road network from the settings by arithmetic alone, then answers questions about
 * points on it. PlanRoads sizes and places both grids, adds their nodes and roads, and joins them
 * with the bridge. RoadAt and AlongRoad then work on the finished lists, relying on every road
 * running along x or z.
 */
#include "content/city/RoadPlan.h"

#include "content/city/CityGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace citydrive::content {

using engine::Vec3;

namespace {

// Both nodes must already be in the plan, since their positions are copied into the road.
void AddRoad(RoadPlan& plan, int from, int to, bool bridge, int lanes) {
    RoadSegment road;
    road.from = plan.nodes[size_t(from)];
    road.to = plan.nodes[size_t(to)];
    road.fromNode = from;
    road.toNode = to;
    road.width = plan.roadWidth;
    road.lanesPerDirection = lanes;
    road.bridge = bridge;
    plan.roads.push_back(road);
}

void AddDistrict(RoadPlan& plan, Vec3 corner, int nx, int nz, int lanes) {
    const int first = static_cast<int>(plan.nodes.size());
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i)
            plan.nodes.push_back(corner + Vec3(float(i) * plan.pitch, 0.0f, float(j) * plan.pitch));
    // Nodes lie row by row along x, nx + 1 to a row; PlanRoads repeats this formula to find the
    // bridge's ends, so change both together.
    const auto node = [&](int i, int j) { return first + j * (nx + 1) + i; };
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i < nx; ++i)
            AddRoad(plan, node(i, j), node(i + 1, j), false, lanes);
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j < nz; ++j)
            AddRoad(plan, node(i, j), node(i, j + 1), false, lanes);
}

}  // namespace

RoadPlan PlanRoads(const CitySettings& in) {
    RoadPlan plan;
    const int lanes = std::max(1, in.lanesPerDirection);
    // Counts are raised to these minimums, so read them from the plan rather than the settings.
    plan.mainNx = std::max(2, in.blocksX);
    plan.mainNz = std::max(2, in.blocksZ);
    plan.secondNx = std::max(1, in.secondBlocksX);
    plan.secondNz = std::max(1, in.secondBlocksZ);
    plan.roadWidth = 2.0f * float(lanes) * in.laneWidth;
    plan.pitch = in.blockSize + plan.roadWidth;
    // The main district is centred on the origin; its middle east-west road runs on over the
    // bridge and becomes the second district's middle road.
    plan.mainCorner = in.origin - Vec3(float(plan.mainNx) * plan.pitch * 0.5f, 0.0f,
                                       float(plan.mainNz) * plan.pitch * 0.5f);
    const float mainEast =
        plan.mainCorner.x + float(plan.mainNx) * plan.pitch + plan.roadWidth * 0.5f;
    plan.lakeMinX = mainEast + in.bankWidth;
    plan.lakeMaxX = plan.lakeMinX + in.lakeWidth;
    const float bridgeZ = plan.mainCorner.z + float(plan.mainNz / 2) * plan.pitch;
    // With the default settings the pitch is 62, the lake spans x 267 to 367 and this corner lands
    // at (386, 0, -124), which puts the second district's row 2 at z 0, level with the bridge.
    plan.secondCorner = Vec3(plan.lakeMaxX + in.bankWidth + plan.roadWidth * 0.5f, in.origin.y,
                             bridgeZ - float(plan.secondNz / 2) * plan.pitch);

    AddDistrict(plan, plan.mainCorner, plan.mainNx, plan.mainNz, lanes);
    const int secondFirst = static_cast<int>(plan.nodes.size());
    AddDistrict(plan, plan.secondCorner, plan.secondNx, plan.secondNz, lanes);
    // By default this is node 44, the east end of the main district's middle row, and the other
    // end is 81 + 10 = 91.
    const int from = (plan.mainNz / 2) * (plan.mainNx + 1) + plan.mainNx;
    const int to = secondFirst + (plan.secondNz / 2) * (plan.secondNx + 1);
    AddRoad(plan, from, to, true, lanes);
    return plan;
}

int RoadPlan::RoadAt(Vec3 p, float inset) const {
    // An inset larger than half the road's width makes this negative, and then no point matches.
    const float half = roadWidth * 0.5f - inset;
    int best = -1;
    float bestAcross = std::numeric_limits<float>::max();
    for (size_t k = 0; k < roads.size(); ++k) {
        const RoadSegment& road = roads[k];
        const Vec3 lo = glm::min(road.from, road.to), hi = glm::max(road.from, road.to);
        const bool alongX = std::abs(road.to.x - road.from.x) > std::abs(road.to.z - road.from.z);
        // Along the axis the road reaches its intersections' far edges; across it keeps to
        // its own width.
        const float along = alongX ? p.x : p.z;
        const float across = alongX ? p.z - road.from.z : p.x - road.from.x;
        const float a0 = (alongX ? lo.x : lo.z) - half, a1 = (alongX ? hi.x : hi.z) + half;
        if (along < a0 || along > a1 || std::abs(across) > half)
            continue;
        // On a tie the road added first wins, because the comparison is strict.
        if (std::abs(across) < bestAcross) {
            bestAcross = std::abs(across);
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The index must be valid, so check RoadAt's result for -1 first. A `towards` square to the road
// gives the positive axis.
Vec3 RoadPlan::AlongRoad(int road, Vec3 towards) const {
    const RoadSegment& r = roads[size_t(road)];
    const bool alongX = std::abs(r.to.x - r.from.x) > std::abs(r.to.z - r.from.z);
    Vec3 axis = alongX ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    if (glm::dot(axis, towards) < 0.0f)
        axis = -axis;
    return axis;
}

}  // namespace citydrive::content
