/*
 * Builds a small plaza scene whose loader asks a bake worker for a navigation mesh, and checks
 * when, and whether, that mesh reaches the NavSystem. In the fixture tests a call to Step on the
 * worker carries out a bake and a later frame hands the result over, so a test can put an unload
 * or a second request between the two. One test gives the worker its own thread and joins it with
 * WaitIdle before the frame. The last test calls the baker directly, to check its tile counts and
 * cancelling.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavBakeWorker.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLoader.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "engine/time/Clock.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

// The scene's loader and the direct bakes in the tests share these settings.
NavBakeSettings Small() {
    NavBakeSettings settings;
    settings.cellSize = 0.5f;
    settings.tileSize = 32;  // a few tiles, so progress has steps
    return settings;
}

// A scene built the way the gameplay scenes are: the sources and their loader in one tree,
// asleep, and the request made inside the build.
void BuildPlaza(Engine& engine, const std::filesystem::path& cache = {}, int handOverAfter = 0) {
    GameObject* root = engine.CreateGameObject("Plaza");
    GameObject* ground = engine.CreateGameObject("Ground", &root->transform());
    // The box is a centre and a full size: its top is at -0.5 + 1/2 = 0 and its sides at x and z =
    // -20 and 20. So (5, 0, 5) lies on it, while the pad at x = 200 is far beyond the 1 m reach of
    // OnMesh.
    ground->AddComponent<NavMeshSource>(NavBoxShape{Vec3(0, -0.5f, 0), Vec3(40, 1, 40)});
    GameObject* pad = engine.CreateGameObject("Pad", &root->transform());
    pad->transform().SetPosition(Vec3(200, 0, 0));
    pad->AddComponent<NavMeshSource>(NavBoxShape{Vec3(0, -0.5f, 0), Vec3(10, 1, 10)});
    pad->SetActive(false);  // not standing: not baked
    auto* loader = root->AddComponent<NavMeshLoader>();
    loader->settings = Small();
    loader->cacheDirectory = cache;
    loader->handOverFrames = handOverAfter;
    // Begin makes the request, so the settings, cache directory and hand-over frame have to be in
    // place before it.
    loader->Begin();
}

bool OnMesh(const NavSystem& nav, Vec3 point) {
    return nav.SamplePosition(point, 1.0f, NavAreas::kAllAreas).has_value();
}

class NavHandOver : public testing::EngineFixture {
  protected:
    // The captured log is emptied first, so a line left by an earlier test can't satisfy or spoil
    // a check here. Loading "Empty", which has no loader, is how a test unloads the plaza.
    NavHandOver() {
        log::ClearCaptured();
        engine->sceneRegistry().Add("Plaza", [](Engine& e) { BuildPlaza(e); });
        engine->sceneRegistry().Add("LatePlaza", [](Engine& e) { BuildPlaza(e, {}, 10); });
        engine->sceneRegistry().Add("Empty", [](Engine& e) { e.CreateGameObject("Nothing"); });
    }
    NavBakeWorker& worker() { return engine->GetOrCreateSystem<NavBakeWorker>(); }
    NavSystem& nav() { return engine->GetOrCreateSystem<NavSystem>(); }
    // Looked up anew on each call, because every scene load builds another loader. Null when no
    // plaza is loaded.
    NavMeshLoader* loader() {
        GameObject* plaza = engine->Find("Plaza");
        return plaza ? plaza->GetComponent<NavMeshLoader>() : nullptr;
    }
};

// A loader told to hand over after so many frames does so in that frame however early the
// mesh was ready, so what stands on it starts in the same frame in every run.
TEST_F(NavHandOver, AMeshHandedOverAfterItsFramesComesInThatFrameHoweverEarlyItWasReady) {
    ASSERT_TRUE(engine->LoadSceneNow("LatePlaza"));
    StepFrame();
    ASSERT_TRUE(worker().Step());
    // One frame before the bake and eight after make nine, one short of the ten that LatePlaza
    // asks for. The two frames below carry the count past ten.
    StepFrames(8);
    EXPECT_EQ(nav().navMesh(), nullptr) << "held until its frame";
    EXPECT_FALSE(loader()->ready());
    StepFrames(2);
    EXPECT_NE(nav().navMesh(), nullptr);
    EXPECT_TRUE(loader()->ready());
}

TEST_F(NavHandOver, TheMeshComesOnTheMainThreadOnceBakedAndNothingWaitsForIt) {
    ASSERT_TRUE(engine->LoadSceneNow("Plaza"));
    // Step has not been called yet, so the request stays in the queue with progress at 0 however
    // many frames pass.
    StepFrames(5);
    EXPECT_EQ(nav().navMesh(), nullptr) << "play goes on without it";
    EXPECT_FALSE(loader()->ready());
    EXPECT_FLOAT_EQ(loader()->progress(), 0.0f);
    EXPECT_EQ(worker().waiting(), 1u);

    ASSERT_TRUE(worker().Step());
    EXPECT_FLOAT_EQ(loader()->progress(), 1.0f);
    EXPECT_EQ(nav().navMesh(), nullptr) << "handed over by the frame, not by the worker";
    StepFrame();
    ASSERT_NE(nav().navMesh(), nullptr);
    EXPECT_TRUE(loader()->ready());
    EXPECT_TRUE(OnMesh(nav(), Vec3(5, 0, 5)));
    EXPECT_FALSE(OnMesh(nav(), Vec3(200, 0, 0))) << "a switched-off source is not baked";
    EXPECT_FALSE(worker().Step()) << "one request, one bake";

    // The crowd came with the mesh, set up on the worker: the frame only swapped it in.
    EXPECT_EQ(nav().crowdsSetUp(), 0u);
    GameObject* walker = engine->CreateGameObject("Walker");
    walker->transform().SetPosition(Vec3(0, 0, 0));
    auto* agent = walker->AddComponent<NavMeshAgent>();
    // A frame runs before the agent is counted and sent off.
    StepFrame();
    EXPECT_EQ(nav().agentCount(), 1);
    ASSERT_TRUE(agent->SetDestination(Vec3(10, 0, 0)));
    // Passing x = 5, half the way to the goal, is enough, so the check doesn't depend on the
    // agent's exact speed.
    StepFrames(120);
    EXPECT_GT(walker->transform().position().x, 5.0f) << "the crowd steps its agents";
    // A mesh handed over bare gets its crowd here.
    nav().SetNavMesh(NavMesh::Bake(nav().CollectGeometry(), Small()));
    EXPECT_EQ(nav().crowdsSetUp(), 1u);
    EXPECT_EQ(nav().agentCount(), 1) << "the agent is placed on the new mesh";
}

TEST_F(NavHandOver, AnUnloadedSceneNeverReceivesItsMesh) {
    enum class When { BeforeTheBake, AfterTheBakeBeforeTheFrame, AfterTheHandOver };
    // The scene goes away with its request still queued, with a finished result not yet delivered,
    // or with its mesh in use. All three rounds run in the same engine, so each one also starts
    // from what the last left behind.
    for (When when :
         {When::BeforeTheBake, When::AfterTheBakeBeforeTheFrame, When::AfterTheHandOver}) {
        SCOPED_TRACE(int(when));
        log::ClearCaptured();
        ASSERT_TRUE(engine->LoadSceneNow("Plaza"));
        if (when != When::BeforeTheBake) {
            ASSERT_TRUE(worker().Step());
        }
        if (when == When::AfterTheHandOver) {
            StepFrame();
            ASSERT_NE(nav().navMesh(), nullptr);
        }
        ASSERT_TRUE(engine->LoadSceneNow("Empty"));
        EXPECT_EQ(nav().navMesh(), nullptr) << "the unloaded scene's mesh goes with it";
        // New objects may take the loader's old slot; its handle's generation tells them apart.
        for (int i = 0; i < 50; ++i)
            engine->CreateGameObject("Filler")->AddComponent<NavMeshLoader>();
        // Whatever is still queued gets finished or dropped here, and the frames after it give a
        // late result the chance to arrive wrongly.
        worker().WaitIdle();
        StepFrames(3);
        EXPECT_EQ(nav().navMesh(), nullptr);
        // Only this round can expect no bake in the log, since the other two call Step before the
        // unload.
        if (when == When::BeforeTheBake) {
            EXPECT_FALSE(log::Contains("Navigation: baked")) << "called off before it began";
        }
    }
}

TEST_F(NavHandOver, ANewerRequestMakesTheOlderResultStale) {
    ASSERT_TRUE(engine->LoadSceneNow("Plaza"));
    ASSERT_TRUE(worker().Step());  // the first result is on its way
    // Switching the two sources over makes the results tell themselves apart: the first mesh has
    // ground at (5, 0, 5), the second only at (200, 0, 0).
    engine->Find("Plaza/Ground")->SetActive(false);
    engine->Find("Plaza")->transform().Find("Pad")->gameObject().SetActive(true);
    loader()->Begin();
    ASSERT_TRUE(worker().Step());
    StepFrame();  // both results arrive in this frame's drain
    // One request came from the scene's build and one from the Begin above.
    EXPECT_EQ(loader()->requests(), 2u);
    EXPECT_TRUE(loader()->ready());
    EXPECT_TRUE(OnMesh(nav(), Vec3(200, 0, 0)));
    EXPECT_FALSE(OnMesh(nav(), Vec3(5, 0, 5))) << "the stale mesh was not handed over";
}

TEST(NavBakeWorkerThread, BakesOffTheMainThreadAndTheNextLoadComesFromTheCache) {
    log::SetEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("citydrive-nav-handover-" + std::to_string(::getpid()));
    // Files left here by an earlier run would turn the first load, which must bake, into a cache
    // hit.
    std::filesystem::remove_all(dir);
    // The test keeps its own share of the clock, so it can move time on after the engine has been
    // given the options.
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    Engine engine(std::move(options));
    engine.sceneRegistry().Add("Plaza", [&dir](Engine& e) { BuildPlaza(e, dir); });
    NavBakeWorker& worker = engine.GetOrCreateSystem<NavBakeWorker>();  // its own thread
    // The flag is also the expected answer: the first load finds an empty directory and bakes, the
    // second finds what the first one stored.
    for (bool second : {false, true}) {
        ASSERT_TRUE(engine.LoadSceneNow("Plaza"));
        worker.WaitIdle();  // the test's join; the game never waits
        // The worker is idle by now, so this single tick is enough to hand the mesh over.
        clock->Advance(1.0 / 60.0);
        engine.Tick();
        NavMeshLoader* loader = engine.Find("Plaza")->GetComponent<NavMeshLoader>();
        ASSERT_TRUE(loader->ready());
        EXPECT_EQ(loader->fromCache(), second);
        ASSERT_NE(NavSystem::Of(engine), nullptr);
        EXPECT_TRUE(OnMesh(*NavSystem::Of(engine), Vec3(5, 0, 5)));
    }
    std::filesystem::remove_all(dir);
}

TEST(NavBakeProgressTest, CountsTheTilesAndACalledOffBakeStartsNone) {
    NavGeometry ground;
    ground.AddBox({0, -0.5f, 0}, {40, 1, 40}, NavAreas::kWalkable);
    NavBakeProgress progress;
    ASSERT_TRUE(NavBaker::Bake(ground, Small(), &progress).has_value());
    // More than one tile is needed for the count to show steps on the way.
    EXPECT_GT(progress.tileCount(), 1);
    EXPECT_EQ(progress.tilesBaked(), progress.tileCount());

    log::ClearCaptured();
    NavBakeProgress off;
    // Cancelled before the bake starts, so the bake must return nothing and leave the tile count
    // at 0.
    off.Cancel();
    EXPECT_FALSE(NavBaker::Bake(ground, Small(), &off).has_value());
    EXPECT_EQ(off.tilesBaked(), 0);
    EXPECT_TRUE(log::Contains("Navigation: the bake was called off"));
}

}  // namespace
}  // namespace engine
