/*
 * Generates one city into a shared engine and checks it against the layout returned with it. The
 * tests take expected positions from that layout, then cast rays or plan walking routes in the
 * engine to see that the scene agrees. Exact comparisons, by regenerating and by fingerprint, hold
 * the generator to the same city for the same seed. The navigation mesh is baked when a test first
 * asks for it. Because the engine and layout are shared, tests must leave them unchanged; extra
 * cities go into a separate engine.
 */
#include "content/ContentData.h"
#include "content/city/CityGenerator.h"
#include "content/city/RoadPlan.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::Bounds;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::Vec3;

// One city for the whole suite: building it (and baking its navigation) is the slow part.
class City : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::log::SetEnabled(false);
        engine = std::make_unique<engine::Engine>();
        layout = std::make_unique<CityLayout>(CityGenerator::Generate(*engine, settings()));
    }
    // Released in the reverse order of creation: the navigation system was built on the engine and
    // the layout's pieces point to objects in it, so the engine goes last. Resetting nav is
    // harmless when no test baked it.
    static void TearDownTestSuite() {
        nav.reset();
        layout.reset();
        engine.reset();
    }
    static CitySettings settings() { return CitySettings{}; }

    // The navigation mesh, baked on first use.
    static engine::NavSystem& Nav() {
        if (!nav) {
            nav = std::make_unique<engine::NavSystem>(*engine);
            engine::NavBakeSettings bake;
            bake.cellSize = 0.4f;  // coarser than the game's, plenty for a 14 m road
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot compile
            // in a function that returns a reference. After a failed bake the caller still gets
            // the system.
            EXPECT_TRUE(nav->Build(bake));
        }
        return *nav;
    }

    // The ray starts 10 m above the point and runs 20 m down, so a road up to 10 m above or below
    // the point is found. The hit is copied out on a miss too, so read it only after a true
    // result.
    static bool RoadBelow(Vec3 point, RaycastHit* hit = nullptr) {
        RaycastHit found;
        const bool any =
            Physics::Raycast(*engine, point + Vec3(0, 10, 0), Vec3(0, -1, 0), found, 20.0f,
                             layout->roadLayerMask, QueryTriggerInteraction::Ignore);
        if (hit)
            *hit = found;
        return any;
    }
    // Compares footprints and ignores height. Boxes must overlap by more than the slack: one
    // ending at x = 10 and another starting at 9.9995 count as merely touching, since 9.9995 is
    // not below 9.999.
    static bool OverlapXZ(const Bounds& a, const Bounds& b, float slack = 1e-3f) {
        return a.min().x < b.max().x - slack && b.min().x < a.max().x - slack &&
               a.min().z < b.max().z - slack && b.min().z < a.max().z - slack;
    }
    static std::vector<Bounds> BuildingBoxes(const CityLayout& city) {
        std::vector<Bounds> boxes;
        for (const CityPiece* piece : city.PiecesOf(CityPieceKind::Building))
            boxes.push_back(piece->bounds);
        return boxes;
    }

    static std::unique_ptr<engine::Engine> engine;
    static std::unique_ptr<CityLayout> layout;
    static std::unique_ptr<engine::NavSystem> nav;
};
std::unique_ptr<engine::Engine> City::engine;
std::unique_ptr<CityLayout> City::layout;
std::unique_ptr<engine::NavSystem> City::nav;

// Compares without tolerance and by position in the list, so the same buildings in another order
// count as different. The size check comes first because the loop indexes both lists with one
// counter.
bool SameBoxes(const std::vector<Bounds>& a, const std::vector<Bounds>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].center != b[i].center || a[i].extents != b[i].extents)
            return false;
    return true;
}

TEST_F(City, EightByEightBlocksOrMoreTheSameForTheSameSeed) {
    EXPECT_GE(layout->blocksX, 8);
    EXPECT_GE(layout->blocksZ, 8);
    // Eight blocks in a row need nine road lines, so the main grid has 81 crossings; the second
    // district, four blocks a side, adds 25, which makes 106.
    EXPECT_EQ(layout->nodes.size(), size_t(9 * 9 + 5 * 5));
    // Every block has its pavement slab (the bridge's two footways come on top).
    EXPECT_EQ(layout->PiecesOf(CityPieceKind::Pavement).size(), size_t(layout->blockCount() + 2));
    // Each of the 9 lines is cut into 8 stretches, in two directions: 144 roads. The second
    // district adds 2 * 5 * 4 = 40. The bridge is a piece of another kind and is not counted here.
    EXPECT_EQ(layout->PiecesOf(CityPieceKind::Road).size(), size_t(2 * 9 * 8 + 2 * 5 * 4));
    EXPECT_EQ(layout->lanes.size(), layout->roads.size() * 4) << "two lanes each way";
    EXPECT_EQ(layout->PiecesOf(CityPieceKind::Ramp).size(), 3u);
    EXPECT_GE(layout->PiecesOf(CityPieceKind::Tree).size(), 10u);
    EXPECT_LT(engine->ObjectCount(), 3000u);

    const std::vector<Bounds> buildings = BuildingBoxes(*layout);
    ASSERT_GT(buildings.size(), 100u);
    // Extents are half-sizes, but the ratio of two half-heights equals the ratio of the full
    // heights, so the factor of 3 below holds for whole buildings.
    const auto [lowest, highest] = std::minmax_element(
        buildings.begin(), buildings.end(),
        [](const Bounds& a, const Bounds& b) { return a.extents.y < b.extents.y; });
    EXPECT_GT(highest->extents.y, lowest->extents.y * 3.0f) << "a skyline, not a flat town";

    // A separate engine keeps the copies out of the shared scene. Both copies land in it, which
    // does not disturb the comparison because the boxes are read from each returned layout.
    engine::Engine again;
    EXPECT_TRUE(SameBoxes(BuildingBoxes(CityGenerator::Generate(again, settings())), buildings));
    CitySettings other = settings();
    other.seed += 1;
    EXPECT_FALSE(SameBoxes(BuildingBoxes(CityGenerator::Generate(again, other)), buildings));
}

// The default city, exact to the bit, as every processor must build it: a fingerprint of every
// building's box, and the first building in full so a failure shows what moved. If the
// generator was changed on purpose, these are the values to update.
TEST_F(City, TheDefaultSeedBuildsTheVeryCityItAlwaysHas) {
    const std::vector<Bounds> buildings = BuildingBoxes(*layout);
    ASSERT_FALSE(buildings.empty());
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const Bounds& b : buildings)
        for (float f : {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z})
            for (int i = 0; i < 4; ++i) {
                // Works on the float's bits, so even a change in the last bit alters the result.
                // Shifting takes the lowest byte first whatever the machine's byte order: 1.0f,
                // 0x3f800000, gives 00, 00, 80, 3f. Xor followed by multiply makes the order of
                // buildings and fields count as well.
                hash ^= (std::bit_cast<uint32_t>(f) >> (8 * i)) & 0xffu;
                hash *= 0x100000001b3ull;
            }
    const Bounds& first = buildings.front();
    // Hexadecimal floats print the exact value without decimal rounding: -0x1.c78p+7 is -227.75.
    // Centre height less half-height puts this building's base at about 0.15.
    EXPECT_EQ(fmt::format("{:a} {:a} {:a} / {:a} {:a} {:a}", first.center.x, first.center.y,
                          first.center.z, first.extents.x, first.extents.y, first.extents.z),
              "-0x1.c78p+7 0x1.43a494p+3 -0x1.c78p+7 / 0x1.fc2312p+2 0x1.3ed7c8p+3 0x1.260e9cp+3");
    EXPECT_EQ(buildings.size(), 195u);
    EXPECT_EQ(hash, 0x782b1d73ed1a04eull);
}

TEST_F(City, RaysDownOnEveryLaneHitTheRoadLayer) {
    EXPECT_EQ(engine->layers().NameToLayer("road"), CityGenerator::kRoadLayer);
    ASSERT_FALSE(layout->lanes.empty());
    for (const LaneSegment& lane : layout->lanes) {
        const Vec3 along = lane.end - lane.start;
        // A unit direction pointing from start to end gives 1; a lane stored backwards would give
        // -1.
        EXPECT_NEAR(glm::dot(glm::normalize(along), lane.direction), 1.0f, 1e-4f);
        // Samples just inside both ends and the middle. A miss stops the test at once, because the
        // lines after it read the collider from the hit.
        for (float t : {0.02f, 0.5f, 0.98f}) {
            RaycastHit hit;
            ASSERT_TRUE(RoadBelow(lane.start + along * t, &hit))
                << "lane of road " << lane.road << " at " << t;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
            EXPECT_EQ(hit.collider->gameObject().layer(), CityGenerator::kRoadLayer);
            EXPECT_EQ(hit.collider->gameObject().tag(), CityGenerator::kStreetTag);
        }
    }
    for (const Vec3& node : layout->nodes)
        EXPECT_TRUE(RoadBelow(node));
    for (const CityPlacement& spot : layout->parkingSpots)
        EXPECT_TRUE(RoadBelow(spot.position));
    // Off the roads the road layer has nothing, though there is ground.
    EXPECT_FALSE(RoadBelow(layout->playerStart.position));
    EXPECT_TRUE(Physics::Raycast(*engine, layout->playerStart.position + Vec3(0, 10, 0),
                                 Vec3(0, -1, 0), 20.0f));
}

TEST_F(City, BuildingsStandClearOfEveryRoad) {
    // Crossings and the bridge are pieces of their own kinds, so they are added to the list; the
    // Road pieces alone would leave those areas unchecked.
    std::vector<const CityPiece*> roads = layout->PiecesOf(CityPieceKind::Road);
    for (CityPieceKind kind : {CityPieceKind::Intersection, CityPieceKind::Bridge})
        for (const CityPiece* piece : layout->PiecesOf(kind))
            roads.push_back(piece);
    const float pavement = settings().pavementWidth;
    for (const CityPiece* building : layout->PiecesOf(CityPieceKind::Building)) {
        Bounds kept = building->bounds;
        // Extents are measured from the centre, so adding the whole pavement width moves each side
        // out by that width. With a 3 m pavement, a building 10 m wide goes from a half-width of 5
        // to 8 and is tested as 16 m wide.
        kept.extents += Vec3(pavement, 0.0f, pavement);  // and leave the pavement free
        for (const CityPiece* road : roads)
            ASSERT_FALSE(OverlapXZ(kept, road->bounds))
                << "building at " << building->bounds.center.x << ", " << building->bounds.center.z;
    }
}

TEST_F(City, TheBridgeCarriesTheRoadAcrossTheLakeToTheSecondDistrict) {
    const Vec3 start = layout->bridgeStart, end = layout->bridgeEnd;
    // The bridge runs along x, from the main district's highest x to the second district's lowest,
    // and the lake has to lie strictly between its ends.
    EXPECT_NEAR(start.x, layout->mainDistrict.max().x, 1e-3f);
    EXPECT_NEAR(end.x, layout->secondDistrict.min().x, 1e-3f);
    EXPECT_LT(start.x, layout->lake.min().x);
    EXPECT_GT(end.x, layout->lake.max().x);
    // From the last crossing of the main district to the first of the second, road all along.
    for (float x = start.x - 10.0f; x <= end.x + 10.0f; x += 1.0f)
        for (float dz : {-5.0f, 0.0f, 5.0f})
            ASSERT_TRUE(RoadBelow(Vec3(x, 0.0f, start.z + dz))) << "gap at x " << x;
    // Beside the bridge there is only water over a deep bed.
    RaycastHit hit;
    // Triggers are ignored so the ray passes through the water, which is a trigger, and reaches
    // the bed. From y = 10 with a length of 30 it can reach down to y = -20.
    ASSERT_TRUE(Physics::Raycast(*engine, Vec3(layout->lake.center.x, 10.0f, start.z + 30.0f),
                                 Vec3(0, -1, 0), hit, 30.0f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_LT(hit.point.y, -3.0f);

    // The road network links the districts over it, one lane each way per lane pair.
    const auto bridgeRoad = std::find_if(layout->roads.begin(), layout->roads.end(),
                                         [](const RoadSegment& r) { return r.bridge; });
    ASSERT_NE(bridgeRoad, layout->roads.end());
    EXPECT_TRUE(layout->mainDistrict.Contains(layout->nodes[size_t(bridgeRoad->fromNode)]));
    EXPECT_TRUE(layout->secondDistrict.Contains(layout->nodes[size_t(bridgeRoad->toNode)]));
    // A lane names its road by index in the layout's road list, so the iterator is turned into
    // that index before counting. The check above guarantees it is not the end iterator.
    const int index = static_cast<int>(bridgeRoad - layout->roads.begin());
    const auto lanes = std::count_if(layout->lanes.begin(), layout->lanes.end(),
                                     [&](const LaneSegment& l) { return l.road == index; });
    EXPECT_EQ(lanes, 4);
}

TEST_F(City, TheLakeIsAWaterTrigger) {
    const std::vector<const CityPiece*> water = layout->PiecesOf(CityPieceKind::Water);
    ASSERT_EQ(water.size(), 1u);
    engine::GameObject& lake = *water[0]->object;
    EXPECT_EQ(lake.tag(), CityGenerator::kWaterTag);
    EXPECT_EQ(lake.layer(), engine->layers().NameToLayer("Water"));
    ASSERT_NE(lake.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(lake.GetComponent<engine::BoxCollider>()->isTrigger());

    RaycastHit hit;
    const Vec3 above(layout->lake.center.x, 10.0f, layout->lake.center.z + 60.0f);
    // Triggers count this time, unlike in the bridge test, so the ray stops at the top of the
    // water's box instead of the bed.
    ASSERT_TRUE(Physics::Raycast(*engine, above, Vec3(0, -1, 0), hit, 30.0f, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(&hit.collider->gameObject(), &lake);
    EXPECT_NEAR(hit.point.y, layout->lake.max().y, 1e-3f) << "the water's surface";
}

TEST_F(City, WalkersFindPavementRoutesAcrossTheCity) {
    engine::NavSystem& navigation = Nav();
    const int walkable = engine::NavAreas::MaskOf(navigation.GetAreaFromName("Walkable"));
    const auto& points = layout->pavementSpawnPoints;
    // The helper below dereferences what max_element returns, which for an empty list would be the
    // end iterator.
    ASSERT_FALSE(points.empty());
    // Far corners of the main district, and the far side of the bridge.
    const auto extreme = [&](auto better) {
        return std::max_element(points.begin(), points.end(), better)->position;
    };
    // The comparison is reversed, so the "largest" point is the one with the smallest x + z: of
    // sums -400 and 300, it picks -400.
    const Vec3 southWest = extreme([](const CityPlacement& a, const CityPlacement& b) {
        return a.position.x + a.position.z > b.position.x + b.position.z;
    });
    const Vec3 northEastOfMain = extreme([&](const CityPlacement& a, const CityPlacement& b) {
        // Points outside the main district score far below any real coordinate sum, so they cannot
        // win while the district has a spawn point.
        const auto score = [&](const CityPlacement& p) {
            return layout->mainDistrict.Contains(p.position) ? p.position.x + p.position.z : -1e9f;
        };
        return score(a) < score(b);
    });
    const Vec3 farEast = extreme(
        [](const CityPlacement& a, const CityPlacement& b) { return a.position.x < b.position.x; });

    const std::vector<const CityPiece*> roads = layout->PiecesOf(CityPieceKind::Road);
    const std::vector<const CityPiece*> buildings = layout->PiecesOf(CityPieceKind::Building);
    for (const Vec3 goal : {northEastOfMain, farEast}) {
        engine::NavPath path;
        ASSERT_TRUE(navigation.CalculatePath(southWest, goal, walkable, path));
        ASSERT_EQ(path.status, engine::NavPathStatus::Complete);
        // A route cannot be shorter than the straight line between its ends; the 1 percent leaves
        // room for ends moved slightly onto the mesh.
        EXPECT_GT(path.Length(), glm::length(goal - southWest) * 0.99f);
        // Every leg stays on the pavements and crossings: never along a road, never
        // through a building.
        for (size_t i = 1; i < path.corners.size(); ++i)
            for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
                // Steps of a twentieth of a leg: a 40 m leg is sampled about every 2 m, so longer
                // legs are checked more coarsely.
                const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
                EXPECT_GT(p.y, -0.3f);
                EXPECT_LT(p.y, 0.6f);
                // Tested 1 m up rather than at the route's own height, which can be at or below
                // the base of a building's box and so miss it.
                for (const CityPiece* building : buildings)
                    ASSERT_FALSE(building->bounds.Contains(Vec3(p.x, 1.0f, p.z)));
                for (const CityPiece* road : roads) {
                    // The middle of a road, away from the crossings at its ends.
                    Bounds middle = road->bounds;
                    // The longer side gives the road's direction. Taking 4 from that half-length
                    // trims 4 m off each end: a 60 m road is tested over its middle 52 m.
                    const bool alongX = middle.extents.x > middle.extents.z;
                    (alongX ? middle.extents.x : middle.extents.z) -= 4.0f;
                    ASSERT_FALSE(OverlapXZ(middle, Bounds(p, Vec3(0.0f))))
                        << "walked down a road at " << p.x << ", " << p.z;
                }
            }
    }
    // The park's lawn is walkable; the middle of a road is not.
    EXPECT_TRUE(navigation.SamplePosition(layout->park.center, 0.5f, walkable).has_value());
    const RoadSegment& road = layout->roads.front();
    EXPECT_FALSE(
        navigation.SamplePosition((road.from + road.to) * 0.5f, 1.0f, walkable).has_value());
}

// The data files' road check works from the road plan, before any scene exists: the plan must
// be the very roads the generator lays, and every point the shipped missions and levels put on
// a road must have the generated asphalt under it.
TEST_F(City, TheRoadPlanIsTheGeneratedRoadsAndTheMissionsStandOnThem) {
    const RoadPlan plan = PlanRoads(settings());
    // These sizes must match before the loop uses one index for both lists. The roads are compared
    // in order and exactly, so a reordered plan fails as well.
    ASSERT_EQ(plan.nodes.size(), layout->nodes.size());
    ASSERT_EQ(plan.roads.size(), layout->roads.size());
    for (size_t i = 0; i < plan.roads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.roads[i].from, layout->roads[i].from);
        EXPECT_EQ(plan.roads[i].to, layout->roads[i].to);
        EXPECT_EQ(plan.roads[i].bridge, layout->roads[i].bridge);
        EXPECT_EQ(plan.roads[i].width, layout->roads[i].width);
    }
    // A block's middle and the lake are off the roads; the bridge's middle is on one.
    EXPECT_LT(plan.RoadAt(layout->park.center), 0);
    EXPECT_LT(plan.RoadAt(layout->lake.center + Vec3(0.0f, 0.0f, 40.0f)), 0);
    EXPECT_GE(plan.RoadAt((layout->bridgeStart + layout->bridgeEnd) * 0.5f), 0);

    const ContentData& content = Content();
    std::vector<Vec3> points;
    for (const CheckpointMissionData& m : content.missions.checkpoint) {
        points.push_back(m.start.position);
        points.insert(points.end(), m.gates.begin(), m.gates.end());
    }
    for (const LapMissionData& m : content.missions.lap) {
        points.push_back(m.start.position);
        points.push_back(m.finish);
        points.insert(points.end(), m.route.begin(), m.route.end());
    }
    for (const ChallengeModeData& mode : content.levels.modes)
        for (const ChallengeLevelData& level : mode.levels)
            points.insert(points.end(), level.objectives.begin(), level.objectives.end());
    // Without this, mission data that came out empty would pass the loop below without a single
    // ray being cast.
    ASSERT_GT(points.size(), 100u);
    for (const Vec3& p : points)
        EXPECT_TRUE(RoadBelow(p)) << "(" << p.x << ", " << p.z << ")";
}

}  // namespace
}  // namespace citydrive::content
