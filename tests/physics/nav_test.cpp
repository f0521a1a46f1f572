/*
 * Bakes small worlds made of boxes and triangles and checks what the meshes answer: nearest
 * points, paths, triangles and area masks. The NavMeshTest cases share one mesh, baked once for
 * the suite, and only query it. The cache tests each work in a directory of their own and tell a
 * load from a bake by the hit flag. Most expected positions follow from the boxes in Plaza, drawn
 * in at the edges by the walker's radius and a little ledge: ground that ends at 20 gives mesh up
 * to about 19.2.
 */
#include "engine/log/Log.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace engine {
namespace {

constexpr int kRoad = 3;              // defined after the three built-in areas
constexpr float kHeightSlack = 0.3f;  // mesh heights come from a 0.2 m voxel grid

// Small tiles, so even this small world is cut into several and queries cross tile seams.
NavBakeSettings TestSettings() {
    NavBakeSettings settings;
    settings.tileSize = 48;
    return settings;
}

// A 40 m plaza (top at y = 0) with a 6 m building in its middle, sunk 1 m into the ground; a
// road strip across it at 10 < x < 14; and a pad at 26 < x < 32 that nothing connects to.
NavGeometry Plaza(Vec3 buildingCenter = Vec3(0.0f)) {
    // Boxes are a centre and a full size. The building runs from y = -1 to 9, and the pad starts 6
    // m beyond the plaza's edge at x = 20. The parameter moves the building alone, which gives the
    // cache tests a world that differs in one box.
    NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {40, 1, 40}, NavAreas::kWalkable);
    // The strip runs the full 40 m in z, so there is no way round it: a path that may not use the
    // road can't get from x < 10 to x > 14.
    g.AddBox({12, -0.5f, 0}, {4, 1, 40}, kRoad);
    g.AddBox(buildingCenter + Vec3(0, 4, 0), {6, 10, 6}, NavAreas::kNotWalkable);
    g.AddBox({29, -0.5f, 0}, {6, 1, 6}, NavAreas::kWalkable);
    return g;
}

bool InsideBuilding(Vec3 p) {
    // Height is ignored and the walls themselves don't count as inside. This holds only for the
    // building at its default place.
    return std::abs(p.x) < 3.0f && std::abs(p.z) < 3.0f;
}

class NavMeshTest : public ::testing::Test {
  protected:
    // The static pointer takes over ownership from the unique_ptr, and TearDownTestSuite deletes
    // the mesh after the last test.
    static void SetUpTestSuite() { mesh = NavMesh::Bake(Plaza(), TestSettings()).release(); }
    static void TearDownTestSuite() {
        delete mesh;
        mesh = nullptr;
    }
    // A fatal failure here keeps the test body from running, so no test dereferences a null mesh.
    void SetUp() override { ASSERT_NE(mesh, nullptr); }

    static NavMesh* mesh;
};
NavMesh* NavMeshTest::mesh = nullptr;

TEST(NavAreasTest, BuiltInNamesAndNewAreasMapToMaskBits) {
    NavAreas areas;
    EXPECT_EQ(areas.GetAreaFromName("Walkable"), 0);
    EXPECT_EQ(areas.GetAreaFromName("Not Walkable"), 1);
    EXPECT_EQ(areas.GetAreaFromName("Jump"), 2);
    EXPECT_EQ(areas.GetAreaFromName("Road"), -1);
    EXPECT_EQ(areas.Define("Road"), kRoad);
    // Defining a name a second time returns its first index and uses up no new one.
    EXPECT_EQ(areas.Define("Road"), kRoad);
    EXPECT_EQ(NavAreas::MaskOf(areas.GetAreaFromName("Walkable")), 1);
    // An area's mask is the bit at its index: area 0 gives 1, and area 3 gives 1 << 3 = 8.
    EXPECT_EQ(NavAreas::MaskOf(kRoad), 8);
    // Indices 0 to 3 are taken, so these names fill the table up to its last slot and the next
    // Define has to fail with -1.
    for (int i = 4; i < NavAreas::kMaxAreas; ++i)
        EXPECT_EQ(areas.Define("Area" + std::to_string(i)), i);
    EXPECT_EQ(areas.Define("One too many"), -1);
}

// The tolerance covers x and z only; height is held to kHeightSlack. Tolerance and area are not
// looked at when nothing is expected.
struct SampleCase {
    const char* what;
    Vec3 point;
    float maxDistance;
    int mask;
    std::optional<Vec3> expected;  // empty: nothing found
    float tolerance;
    int area;
};

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointOfTheMaskedAreasWithinReach) {
    const int walkable = NavAreas::MaskOf(NavAreas::kWalkable);
    const int all = NavAreas::kAllAreas;
    // The reaches sit on either side of the true distance. From z = 22 the mesh edge at 19.2 is
    // 2.8 m away, so 3 finds it and 2 doesn't. From the building's centre the mesh starts 3.5 m
    // off, beyond a reach of 3, while from z = -1 it is 2.5 m off and within 5. On the road at x =
    // 12.5 the walkable ground is 1.5 m away to the east and 2.5 m to the west, so the answer is x
    // = 14.
    const SampleCase cases[] = {
        {"on the ground", {-10, 0, -10}, 1, all, Vec3(-10, 0, -10), 0.05f, 0},
        {"above the ground, within reach", {-10, 1.5f, -10}, 2, all, Vec3(-10, 0, -10), 0.05f, 0},
        {"above the ground, out of reach", {-10, 3, -10}, 2, all, std::nullopt, 0, 0},
        {"past the edge, within reach", {0, 0, 22}, 3, all, Vec3(0, 0, 19.2f), 0.45f, 0},
        {"past the edge, out of reach", {0, 0, 22}, 2, all, std::nullopt, 0, 0},
        // The building is solid down to its sunk floor: the ground inside it is no mesh.
        {"inside the building, out of reach", {0, 0, 0}, 3, all, std::nullopt, 0, 0},
        {"inside the building, within reach", {0, 0, -1}, 5, all, Vec3(0, 0, -3.5f), 0.35f, 0},
        {"on the road, all areas", {12, 0, 5}, 1, all, Vec3(12, 0, 5), 0.05f, kRoad},
        {"on the road, walkable only", {12.5f, 0, 5}, 3, walkable, Vec3(14, 0, 5), 0.35f, 0},
        {"on the road, road only",
         {12, 0, 5},
         1,
         NavAreas::MaskOf(kRoad),
         Vec3(12, 0, 5),
         0.05f,
         kRoad},
        {"no area in the mask", {-10, 0, -10}, 1, 0, std::nullopt, 0, 0},
        {"a wide search finds the far pad", {60, 0, 0}, 1000, all, Vec3(31.2f, 0, 0), 0.45f, 0},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<NavMeshHit> hit = mesh->SamplePosition(c.point, c.maxDistance, c.mask);
        // Fatal, because the checks below read both optionals and rely on the two being filled or
        // empty together.
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (!hit)
            continue;
        EXPECT_NEAR(hit->position.x, c.expected->x, c.tolerance);
        EXPECT_NEAR(hit->position.z, c.expected->z, c.tolerance);
        EXPECT_NEAR(hit->position.y, 0.0f, kHeightSlack);
        // The distance is measured in three dimensions from the point asked about, so height
        // counts towards the reach: 1.5 m up is within 2, and 3 m up is not.
        EXPECT_NEAR(hit->distance, glm::length(hit->position - c.point), 1e-4f);
        EXPECT_LE(hit->distance, c.maxDistance);
        EXPECT_EQ(hit->area, c.area);
    }
}

TEST_F(NavMeshTest, PathGoesAroundTheBuildingAndIsLongerThanTheStraightLine) {
    // The straight line is about 18.03 m long and passes x = 0 at z near -0.06, right through the
    // building. The path must therefore be longer than about 20.03 m.
    const Vec3 from(-10, 0, 0.5f), to(8, 0, -0.5f);
    NavPath path;
    ASSERT_TRUE(mesh->CalculatePath(from, to, NavAreas::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Start, end and at least one bend between them.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::length(path.corners.front() - from), 0.0f, kHeightSlack);
    EXPECT_NEAR(glm::length(path.corners.back() - to), 0.0f, kHeightSlack);
    // Around a 7 m block (the building and the walker's radius) rather than through it.
    EXPECT_GT(path.Length(), glm::length(to - from) + 2.0f);
    // Each leg is sampled at about every hundredth of its length, since a leg can cut through the
    // building even when both of its corners lie outside.
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0.0f; t <= 1.0f; t += 0.01f)
            ASSERT_FALSE(InsideBuilding(glm::mix(path.corners[i - 1], path.corners[i], t)))
                << "segment " << i << " cuts the building";
}

TEST_F(NavMeshTest, PathStatusTellsCompletePartialAndInvalidApart) {
    const int walkable = NavAreas::MaskOf(NavAreas::kWalkable);
    // One path object serves all the calls, so each call has to replace what the last one left.
    // The return value is true for a partial path too; only the status tells it from a complete
    // one.
    NavPath path;
    // The road splits the walkable ground: without it the far side is out of reach.
    EXPECT_TRUE(mesh->CalculatePath({-15, 0, -15}, {17, 0, -15}, NavAreas::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_TRUE(mesh->CalculatePath({-15, 0, -15}, {17, 0, -15}, walkable, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_LT(path.corners.back().x, 10.5f);  // stops at the road's edge

    // The pad is mesh, but nothing leads there: the path ends at the plaza's edge.
    EXPECT_TRUE(mesh->CalculatePath({-15, 0, 0}, {29, 0, 0}, NavAreas::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    // The pad lies east of the plaza, so the closest the path can come is the plaza's east edge,
    // about 19.2.
    EXPECT_NEAR(path.corners.back().x, 19.2f, 0.45f);

    // Ends off the mesh: inside the building, or out in the void.
    EXPECT_FALSE(mesh->CalculatePath({-15, 0, 0}, {0, 0, 0}, NavAreas::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    // The partial path before this left corners in the object, so an empty list shows that a
    // failed call clears them.
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(mesh->CalculatePath({50, 0, 50}, {-15, 0, 0}, NavAreas::kAllAreas, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
}

TEST_F(NavMeshTest, TriangulationCoversTheWalkableGroundAndNothingInside) {
    const NavTriangulation tri = mesh->CalculateTriangulation();
    ASSERT_FALSE(tri.indices.empty());
    // Three indices for each triangle, and one area.
    ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
    // The bounds start inside out, so the first vertex sets both of them.
    Vec3 lo(1e9f), hi(-1e9f);
    for (Vec3 v : tri.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // The plaza and the pad, less the walker's radius (and a cell or two of ledge) at the
    // outer edges.
    EXPECT_NEAR(lo.x, -19.2f, 0.45f);
    // The largest x belongs to the pad, whose box ends at 32. The pad spans only z = -3 to 3, so
    // both z bounds come from the plaza.
    EXPECT_NEAR(hi.x, 31.2f, 0.45f);
    EXPECT_NEAR(lo.z, -19.2f, 0.45f);
    EXPECT_NEAR(hi.z, 19.2f, 0.45f);
    EXPECT_NEAR(lo.y, 0.0f, kHeightSlack);
    EXPECT_NEAR(hi.y, 0.0f, kHeightSlack);
    bool sawRoad = false;
    for (size_t t = 0; t < tri.areas.size(); ++t) {
        // The building's own area must not show up: what is not walkable leaves a hole and no
        // triangles.
        ASSERT_TRUE(tri.areas[t] == NavAreas::kWalkable || tri.areas[t] == kRoad);
        sawRoad = sawRoad || tri.areas[t] == kRoad;
        Vec3 centroid(0.0f);
        for (int k = 0; k < 3; ++k) {
            const int index = tri.indices[t * 3 + size_t(k)];
            // Both bounds are checked fatally, as the index is used to read the vertices straight
            // after.
            ASSERT_GE(index, 0);
            ASSERT_LT(size_t(index), tri.vertices.size());
            centroid += tri.vertices[size_t(index)] / 3.0f;
        }
        // No corner needs to be inside for a triangle to cover the building, so its middle is
        // tested.
        EXPECT_FALSE(InsideBuilding(centroid));
    }
    EXPECT_TRUE(sawRoad);
}

TEST(NavBakeTest, WorkerCountDoesNotChangeTheMesh) {
    NavBakeSettings one = TestSettings(), many = TestSettings();
    one.threads = 1;
    many.threads = 4;
    const auto a = NavMesh::Bake(Plaza(), one);
    const auto b = NavMesh::Bake(Plaza(), many);
    ASSERT_TRUE(a && b);
    // With a single tile there would be no work to divide and the comparison would prove nothing.
    EXPECT_GT(a->tileCount(), 1);
    EXPECT_EQ(a->polygonCount(), b->polygonCount());
    const NavTriangulation ta = a->CalculateTriangulation(), tb = b->CalculateTriangulation();
    // Compared exactly and in order, with no tolerance: the tiles must come out the same whichever
    // worker finishes first. The cache counts on this, since a mesh baked with one worker count is
    // served for another.
    EXPECT_EQ(ta.indices, tb.indices);
    EXPECT_EQ(ta.vertices, tb.vertices);
}

struct FacingCase {
    const char* what;
    Mat4 pose;
    std::vector<Vec3> corners;
    bool walkable;
};

TEST(NavBakeTest, OnlyFacesThatLookUpAndAreFlatEnoughAreWalkable) {
    // The same square wound both ways. For the first, the edges (0, 0, 20) and (20, 0, 20) have a
    // cross product along +y, so the face looks up; the other order gives -y.
    const std::vector<Vec3> up = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    const std::vector<Vec3> down = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    const std::vector<uint32_t> quad = {0, 1, 2, 0, 2, 3};
    // Mirroring x reverses the winding of the posed corners. Judged by winding alone the face
    // would look down, so AddTriangles or the bake has to allow for a mirrored pose.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    // The turn is about an axis through the origin, so the origin stays on the surface at every
    // angle and can be sampled below.
    const auto tilt = [](float degrees) {
        return glm::rotate(Mat4(1.0f), glm::radians(degrees), Vec3(1, 0, 0));
    };
    const FacingCase cases[] = {
        {"facing up", Mat4(1.0f), up, true},
        {"facing down", Mat4(1.0f), down, false},
        {"facing up in a mirrored pose", mirror, up, true},
        {"a 30 degree slope", tilt(30), up, true},
        {"a 60 degree slope", tilt(60), up, false},
    };
    for (const FacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        NavGeometry g;
        ASSERT_TRUE(g.AddTriangles(c.corners, quad, NavAreas::kWalkable, c.pose));
        const auto mesh = NavMesh::Bake(g, TestSettings());
        // Even geometry with nothing walkable in it bakes to a mesh, which then simply finds no
        // point.
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->SamplePosition(Vec3(c.pose * Vec4(0, 0, 0, 1)), 1.0f, NavAreas::kAllAreas)
                      .has_value(),
                  c.walkable);
    }
}

TEST(NavGeometryTest, RefusesShapesThatCannotBeBaked) {
    NavGeometry g;
    const std::vector<Vec3> corners = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const std::vector<Vec3> broken = {{0, 0, 0}, {0, std::nanf(""), 1}, {1, 0, 0}};
    log::ClearCaptured();
    // A corner that is not a number is refused, and the log names the shape so that it can be
    // found.
    EXPECT_FALSE(g.AddTriangles(broken, std::vector<uint32_t>{0, 1, 2}, 0, Mat4(1.0f), "Broken"));
    EXPECT_TRUE(log::Contains("Broken"));
    // The next four each break one rule: index 3 with only corners 0 to 2, an index count that is
    // no multiple of three, an area one past the last, and a box with no height.
    EXPECT_FALSE(g.AddTriangles(corners, std::vector<uint32_t>{0, 1, 3}, 0));
    EXPECT_FALSE(g.AddTriangles(corners, std::vector<uint32_t>{0, 1}, 0));
    EXPECT_FALSE(g.AddTriangles(corners, std::vector<uint32_t>{0, 1, 2}, NavAreas::kMaxAreas));
    EXPECT_FALSE(g.AddBox({0, 0, 0}, {1, 0, 1}, 0));
    // A refused shape must leave nothing behind, not even vertices copied in before the fault was
    // found.
    EXPECT_TRUE(g.empty());
    EXPECT_TRUE(g.vertices().empty());
}

class NavCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() /
              ("citydrive-nav-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The hit flag tells a mesh read from the cache from one that was just baked; the mesh alone
    // would not show it.
    std::unique_ptr<NavMesh> Load(const NavGeometry& g, const NavBakeSettings& s, bool& hit) {
        return NavMesh::LoadOrBake(g, s, dir, &hit);
    }

    std::filesystem::path dir;
};

TEST_F(NavCacheTest, AHitGivesTheSameMeshAndAnyChangeMisses) {
    const NavBakeSettings settings = TestSettings();
    // Starts as true, so the false below proves that the load wrote it.
    bool hit = true;
    const auto baked = Load(Plaza(), settings, hit);
    ASSERT_TRUE(baked);
    EXPECT_FALSE(hit);
    // The file's name comes from the mesh's key, which is how a later load with the same input
    // finds it.
    EXPECT_TRUE(std::filesystem::exists(NavMeshCache::PathFor(dir, baked->key())));

    const auto loaded = Load(Plaza(), settings, hit);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(hit);
    EXPECT_EQ(loaded->key(), baked->key());
    EXPECT_EQ(loaded->tileCount(), baked->tileCount());
    const NavTriangulation a = baked->CalculateTriangulation(),
                           b = loaded->CalculateTriangulation();
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.areas, b.areas);
    NavPath pa, pb;
    baked->CalculatePath({-10, 0, 0}, {8, 0, 0}, NavAreas::kAllAreas, pa);
    loaded->CalculatePath({-10, 0, 0}, {8, 0, 0}, NavAreas::kAllAreas, pb);
    EXPECT_EQ(pa.corners, pb.corners);

    NavBakeSettings moreWorkers = settings;
    moreWorkers.threads = 3;
    EXPECT_TRUE(Load(Plaza(), moreWorkers, hit));
    EXPECT_TRUE(hit) << "the worker count does not change the mesh";

    // Files from the loads before are still in the directory, so a miss here means that the
    // changed world got another key.
    const auto moved = Load(Plaza(Vec3(1, 0, 0)), settings, hit);
    ASSERT_TRUE(moved);
    EXPECT_FALSE(hit);
    EXPECT_NE(moved->key(), baked->key());
    // Just east of the old building is ground; the moved building now stands there.
    EXPECT_TRUE(baked->SamplePosition({3.7f, 0, 0}, 0.2f, NavAreas::kAllAreas).has_value());
    // The moved building's wall is at x = 4, so 3.7 is inside it. The old wall was at 3, and with
    // about 0.5 m of radius the ground began near 3.5.
    EXPECT_FALSE(moved->SamplePosition({3.7f, 0, 0}, 0.2f, NavAreas::kAllAreas).has_value());

    NavBakeSettings wider = settings;
    wider.agentRadius = 0.6f;
    EXPECT_TRUE(Load(Plaza(), wider, hit));
    EXPECT_FALSE(hit);

    NavGeometry road = Plaza();
    // The patch lies within the plaza and level with its top, so the ground keeps its shape and
    // only the area changes.
    road.AddBox({-15, -0.5f, 0}, {2, 1, 2}, kRoad);
    EXPECT_TRUE(Load(road, settings, hit));
    EXPECT_FALSE(hit) << "an area change alone must miss";
}

TEST_F(NavCacheTest, ADamagedFileIsRefusedAndBakedAgain) {
    const NavBakeSettings settings = TestSettings();
    bool hit = true;
    const auto baked = Load(Plaza(), settings, hit);
    ASSERT_TRUE(baked);
    const auto file = NavMeshCache::PathFor(dir, baked->key());
    const auto size = std::filesystem::file_size(file);

    {  // one flipped byte deep in the tiles
        // Opened for reading as well as writing, because a stream opened for output alone would
        // empty the file. The block closes the stream, so the byte is on file before the next
        // load.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(size / 2));
        f.put('\x5a');
    }
    log::ClearCaptured();
    const auto again = Load(Plaza(), settings, hit);
    ASSERT_TRUE(again);
    EXPECT_FALSE(hit);
    // The log has to mention the damage, which sets this case apart from an ordinary miss.
    EXPECT_TRUE(log::Contains("damaged"));
    EXPECT_TRUE(Load(Plaza(), settings, hit));
    EXPECT_TRUE(hit) << "the bake after the damage is cached again";

    // Cut short instead of altered: the length is now wrong as well as the contents, and the load
    // has to bake again rather than read past the end.
    std::filesystem::resize_file(file, size / 3);
    log::ClearCaptured();
    EXPECT_TRUE(Load(Plaza(), settings, hit));
    EXPECT_FALSE(hit);
    EXPECT_TRUE(log::Contains("damaged"));

    // Another bake's file under this key's name is stale, not damaged.
    const auto other = NavMesh::Bake(Plaza(Vec3(2, 0, 0)), settings);
    // This file is whole but holds the other mesh's key. Only comparing the stored key with the
    // one asked for can turn it down, and without that the wrong world's mesh would be returned.
    ASSERT_TRUE(NavMeshCache::Save(file, other->key(), other->detour()));
    EXPECT_FALSE(NavMeshCache::Load(file, baked->key()).has_value());
}

}  // namespace
}  // namespace engine
