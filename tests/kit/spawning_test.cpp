/*
 * Checks a pooled spawner: which templates it accepts, where it places members, and when it sends
 * them back and revives them. The fixture sets up a pool with a ring of allowed distances, and its
 * hooks count the members built and record each placement. A test picks a placement, either fixed
 * points or a navigation mesh, calls Validate, then uses Fill to ask for members over several
 * frames. Recycle with a distant centre sends members back, which lets a second Fill show whether
 * they are reused.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/spawning/PooledSpawner.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kit {
namespace {

using engine::Vec3;

// What a walker is in these tests: a small body, and a behaviour that stands for its AI.
class Walker : public engine::Behaviour {};

class Spawning : public engine::testing::EngineFixture {
  protected:
    Spawning() {
        // A fixed seed makes the random choices repeat from run to run.
        engine::Random::InitState(5);
        engine::log::ClearCaptured();
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        group = Create("People");
        pool = std::make_unique<PooledSpawner>(*engine, "people");
        pool->parent = &group->transform();
        pool->templates = {SpawnTemplate::FromPrefab(
            {"Walker", [](engine::GameObject& root) {
                 auto* body = root.AddComponent<engine::Rigidbody>();
                 // Kinematic bodies stay where they are placed, so recorded positions remain true
                 // across frames.
                 body->SetKinematic(true);
                 root.AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
                 root.AddComponent<Walker>();
             }})};
        pool->minSpawnDistance = 5.0f;
        pool->spawnRadius = 50.0f;
        // Larger than the spawn radius: a member placed at the ring's outer edge, 50 from the
        // centre, still has 10 to go before it is sent back.
        pool->despawnRadius = 60.0f;
        pool->viewBox = Vec3(1, 2, 1);
        pool->probeHeight = 0.4f;
        pool->probeRadius = 0.3f;
        pool->clearance = 1.0f;
        // The count of built members rises here, so it tells new ones from revived ones. The
        // behaviour returned becomes the member's driver, whose enabled flag decides whether the
        // pool still counts it.
        pool->prepare = [this](engine::GameObject& root, bool&) -> engine::Behaviour* {
            ++built;
            return root.GetComponent<Walker>();
        };
        pool->onPlaced = [this](engine::GameObject& root, engine::Behaviour*, const SpawnSpot& s) {
            placed.push_back({root.transform().position(), s.index});
        };
    }
    // Points 10 and 20 m out lie in the ring; the one 200 m out does not.
    std::shared_ptr<FixedPointPlacement> Points() {
        auto points = std::make_shared<FixedPointPlacement>();
        for (Vec3 at : {Vec3(10, 0, 0), Vec3(0, 0, 20), Vec3(200, 0, 0)}) {
            engine::GameObject* point = Create("Point");
            point->transform().SetPosition(at);
            points->points.push_back(&point->transform());
        }
        return points;
    }
    // Asks for members and returns how many really appeared. Spawning is spread over frames by
    // spawnsPerFrame, and the loop gives up after ten, so a request that finds no spot ends with a
    // smaller total.
    int Fill(Vec3 centre, int count) {
        pool->Want(count);
        int total = 0;
        for (int frame = 0; frame < 10 && pool->owed() > 0; ++frame) {
            total += pool->Spawn(centre, pool->spawnsPerFrame);
            StepFrame(0.02);
        }
        return total;
    }

    struct Placed {
        Vec3 at;
        int index;
    };
    engine::GameObject* group = nullptr;
    std::unique_ptr<PooledSpawner> pool;
    std::vector<Placed> placed;
    int built = 0;
};

TEST_F(Spawning, AnEmptyOrBrokenTemplateListIsRefusedAndNothingSpawns) {
    struct Case {
        const char* what;
        std::vector<SpawnTemplate> templates;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"none", {}, "Spawner 'people': its template list is empty; it spawns nothing"},
        {"no recipe", {SpawnTemplate{"Ghost", nullptr}}, "a template has no recipe"},
    };
    for (const Case& c : cases) {
        engine::log::ClearCaptured();
        pool->templates = c.templates;
        // The placement is a working one, so the template list is all that can stop the spawning.
        pool->placement = Points();
        EXPECT_FALSE(pool->Validate()) << c.what;
        EXPECT_TRUE(engine::log::Contains(c.message)) << c.what;
        EXPECT_EQ(Fill(Vec3(0), 2), 0) << c.what;
        EXPECT_EQ(pool->pooledCount(), 0) << c.what;
    }
}

TEST_F(Spawning, FixedPointsInTheRingOutOfViewAndMembersAreRevivedBeforeNewOnesAreBuilt) {
    pool->placement = Points();
    // Equal to the number of points inside the ring, so a full pool has to use both.
    pool->maxActive = 2;
    ASSERT_TRUE(pool->Validate());
    EXPECT_EQ(Fill(Vec3(0), 2), 2);
    std::set<int> used;
    for (const Placed& p : placed)
        used.insert(p.index);
    EXPECT_EQ(used, (std::set<int>{0, 1})) << "one member per free point, none out of the ring";
    EXPECT_EQ(pool->activeCount(), 2);

    // Far from both: they go back to the pool, kept.
    pool->Recycle(Vec3(300, 0, 300));
    EXPECT_EQ(pool->activeCount(), 0);
    // Members sent back stay in the pool, switched off, as children of the group; nothing is
    // destroyed.
    EXPECT_EQ(pool->pooledCount(), 2);
    for (engine::Transform* child : group->transform().children())
        EXPECT_FALSE(child->gameObject().activeSelf());

    // Back again: the same two come back at rest; nothing new is built.
    placed.clear();
    EXPECT_EQ(Fill(Vec3(0), 2), 2);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(placed.size(), 2u) << "onPlaced runs for a revived member too";
    for (const PooledSpawner::Member& m : pool->members())
        EXPECT_TRUE(m.root->activeSelf());

    // A member whose driver is switched off (taken over) is no longer counted, sent back or
    // revived: the cap lets one more be built beside the other, sent back and revived.
    const PooledSpawner::Member& taken = pool->members().front();
    taken.driver->SetEnabled(false);
    EXPECT_EQ(pool->activeCount(), 1);
    pool->Recycle(Vec3(300, 0, 300));
    EXPECT_TRUE(taken.root->activeSelf()) << "not the pool's to send back";
    taken.root->transform().SetPosition(Vec3(-100, 0, -100));  // driven off
    // Gives the engine a frame to take up the move before spots are tried again.
    StepFrame(0.02);
    EXPECT_EQ(Fill(Vec3(0), 2), 2);
    EXPECT_EQ(built, 3);
    // Counts members in use as well as idle ones: the one taken over, the one revived and the one
    // newly built. The active count leaves out the one taken over.
    EXPECT_EQ(pool->pooledCount(), 3);
    EXPECT_EQ(pool->activeCount(), 2);
}

TEST_F(Spawning, NothingAppearsOrGoesInACamerasView) {
    pool->placement = Points();
    pool->maxActive = 2;
    ASSERT_TRUE(pool->Validate());
    engine::GameObject* eye = Create("Camera");
    // At the origin, looking east at the point 10 m out.
    eye->transform().SetPositionAndRotation(Vec3(0, 1, 0), engine::math::Euler(0, 90, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    pool->camera = camera;
    // Two are wanted but one appears: the point 10 m out is in view and the one at 200 m is
    // outside the ring.
    EXPECT_EQ(Fill(Vec3(0), 2), 1);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].index, 1) << "only the point behind the camera";

    // Turned to look at it, the member stays however far the centre goes.
    eye->transform().SetPositionAndRotation(Vec3(0, 1, 0), engine::math::Euler(0, 0, 0));
    // The member is over 400 m from this centre, far beyond the despawn radius of 60, so being in
    // view is all that keeps it.
    pool->Recycle(Vec3(300, 0, 300));
    EXPECT_EQ(pool->activeCount(), 1);
    // The camera is both switched off and taken from the pool, so no view holds the member back
    // any more.
    camera->SetEnabled(false);
    pool->camera = {};
    pool->Recycle(Vec3(300, 0, 300));
    EXPECT_EQ(pool->activeCount(), 0);
}

TEST_F(Spawning, NavMeshPointsWaitForTheMeshAndLieOnIt) {
    auto& nav = engine->GetOrCreateSystem<engine::NavSystem>();
    auto placement = std::make_shared<NavMeshPlacement>(*engine);
    pool->placement = placement;
    pool->maxActive = 6;
    ASSERT_TRUE(pool->Validate());
    EXPECT_EQ(Fill(Vec3(0), 6), 0) << "no mesh yet: no spot";

    engine::GameObject* ground = Create("Walkable");
    ground->AddComponent<engine::NavMeshSource>(
        engine::NavBoxShape{Vec3(0, -0.5f, 0), Vec3(120, 1, 120)});
    engine::NavBakeSettings coarse;
    coarse.cellSize = 0.5f;
    ASSERT_TRUE(nav.Build(coarse));
    EXPECT_EQ(Fill(Vec3(0), 6), 6);
    for (const Placed& p : placed) {
        const auto on = nav.SamplePosition(p.at, 0.5f, engine::NavAreas::kAllAreas);
        ASSERT_TRUE(on.has_value());
        EXPECT_LT(on->distance, 0.1f) << "on the mesh";
        const float d = FlatDistance(p.at, Vec3(0));
        // The bounds are the pool's minSpawnDistance and spawnRadius, measured from the centre
        // given to Fill.
        EXPECT_GE(d, 5.0f);
        EXPECT_LE(d, 50.0f);
    }
}

}  // namespace
}  // namespace kit
