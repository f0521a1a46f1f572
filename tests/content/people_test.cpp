/*
 * Spawns people into a generated city and checks what they are made of and where they stand. The
 * engine, layout and navigation are built once and shared by the tests, so a test destroys what it
 * spawned and steps a frame before it ends. Time moves only when a test steps the manual clock.
 * Positions are judged against the layout's road pieces and not the navigation mesh, which makes
 * the road check independent of the path finding it tests.
 */
#include "content/People.h"
#include "content/ContentData.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/time/Clock.h"
#include "game/population/AIControl.h"
#include "game/population/GangsterSpawnerManager.h"
#include "game/population/HealthPedistren.h"
#include "game/population/NPCController.h"
#include "game/population/PopulationRandom.h"
#include "kit/character/AICharacter.h"
#include "kit/character/Combat.h"
#include "kit/spawning/PooledSpawner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

// How far into a road piece, from each end, its crossing reaches (the generator's).
constexpr float kCrossingDepth = 3.0f;

// The real city, its mesh baked once for the suite.
class PeopleInTheCity : public ::testing::Test {
  protected:
    // Runs once, before the first test of the suite. The city has to be generated before the
    // navigation is built, since the bake works on what the engine then holds.
    static void SetUpTestSuite() {
        engine::log::SetEnabled(false);
        clock = std::make_shared<engine::ManualClock>();
        engine::Engine::Options options;
        // The engine shares this clock with the fixture, which is how Step can move the engine's
        // time.
        options.clock = clock;
        engine = std::make_unique<engine::Engine>(std::move(options));
        layout = std::make_unique<CityLayout>(CityGenerator::Generate(*engine, CitySettings{}));
        nav = std::make_unique<engine::NavSystem>(*engine);
        // EXPECT rather than ASSERT, so a failed bake is reported and the line turning logging
        // back on still runs.
        EXPECT_TRUE(nav->Build(engine::NavBakeSettings{}));
        engine::log::SetEnabled(true);
    }
    // Undone in reverse: the navigation was constructed on the engine, so it goes before it.
    static void TearDownTestSuite() {
        nav.reset();
        layout.reset();
        engine.reset();
    }
    // The clock moves first, so the tick that follows sees the new time.
    static void Step(double seconds) {
        clock->Advance(seconds);
        engine->Tick();
    }
    // Whether `p` stands on asphalt that is not a crossing: an intersection, or a road piece
    // farther than the crossing's depth from both its ends. `slack` is given to the walker.
    static bool OnTheRoad(Vec3 p, float slack) {
        for (const CityPiece& piece : layout->pieces) {
            if (piece.kind != CityPieceKind::Road && piece.kind != CityPieceKind::Intersection)
                continue;
            // Slack pulls every side of the piece inwards, so a walker that far over the edge is
            // still off the road. Height is never compared.
            const Vec3 lo = piece.bounds.min() + Vec3(slack), hi = piece.bounds.max() - Vec3(slack);
            if (p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z)
                continue;
            if (piece.kind == CityPieceKind::Intersection)
                return true;
            // The longer horizontal side is taken as the way the road runs, and the distances to
            // its two ends are measured along it.
            const bool alongX = piece.bounds.size().x > piece.bounds.size().z;
            const float from = alongX ? p.x - piece.bounds.min().x : p.z - piece.bounds.min().z;
            const float to = alongX ? piece.bounds.max().x - p.x : piece.bounds.max().z - p.z;
            // With a slack of 0.05, a point 3.0 in from an end is on the crossing and one 3.1 in
            // is on the road, if the other end is as far. A point on a crossing does not end the
            // search: another piece may still claim it.
            if (std::min(from, to) > kCrossingDepth + slack)
                return true;
        }
        return false;
    }

    static std::shared_ptr<engine::ManualClock> clock;
    static std::unique_ptr<engine::Engine> engine;
    static std::unique_ptr<CityLayout> layout;
    static std::unique_ptr<engine::NavSystem> nav;
};
std::shared_ptr<engine::ManualClock> PeopleInTheCity::clock;
std::unique_ptr<engine::Engine> PeopleInTheCity::engine;
std::unique_ptr<CityLayout> PeopleInTheCity::layout;
std::unique_ptr<engine::NavSystem> PeopleInTheCity::nav;

TEST_F(PeopleInTheCity, TheSpawnersTemplatesBuildEachKindAndAnUnknownNameHasNoRecipe) {
    struct Case {
        std::string_view name;
        bool walks;
    };
    for (const Case& c : {Case{kWalkerTemplate, true}, Case{kTalkerTemplate, false},
                          Case{kGangsterTemplate, true}}) {
        const kit::SpawnTemplate t = PersonTemplate(c.name);
        ASSERT_TRUE(t.make) << c.name;
        GameObject* person = t.make(*engine, layout->playerStart.position, {1, 0, 0, 0}, nullptr);
        ASSERT_NE(person, nullptr);
        EXPECT_TRUE(person->activeSelf());
        // Comparing presence with the expected flag checks both ways: the talker must lack an
        // agent just as the other two must have one.
        EXPECT_EQ(person->GetComponent<engine::NavMeshAgent>() != nullptr, c.walks) << c.name;
        EXPECT_NE(person->GetComponent<kit::AICharacter>(), nullptr);
        EXPECT_NE(person->GetComponent<HealthPedistren>(), nullptr);
        EXPECT_EQ(person->GetComponent<AIControlITS>() != nullptr, c.name == kWalkerTemplate);
        EXPECT_EQ(person->GetComponent<NPCController>() != nullptr, c.name == kTalkerTemplate);
        EXPECT_EQ(person->GetComponent<kit::AICombatControl>() != nullptr,
                  c.name == kGangsterTemplate);
        engine->Destroy(person);
    }
    Step(1.0 / 60.0);
    // Emptied here so that the message looked for below can only come from the unknown name.
    engine::log::ClearCaptured();
    const kit::SpawnTemplate unknown = PersonTemplate("Juggler");
    EXPECT_FALSE(unknown.make);
    EXPECT_TRUE(engine::log::Contains("no person template named 'Juggler'"));
}

// Walkers put down all over both districts wander for two minutes: none ever stands on the
// asphalt outside a crossing.
TEST_F(PeopleInTheCity, WalkersKeepToThePavementsAndCrossings) {
    // The check itself: a road's middle is road, its crossings are not.
    const RoadSegment& road = layout->roads.front();
    const Vec3 along = glm::normalize(road.to - road.from);
    EXPECT_TRUE(OnTheRoad((road.from + road.to) * 0.5f, 0.05f));
    // Half the road's width leads out of the intersection, and 1.5 more lands midway in the
    // crossing's depth of 3. A road 10 wide is tried 6.5 from its end.
    EXPECT_FALSE(OnTheRoad(road.from + along * (road.width * 0.5f + 1.5f), 0.05f));
    EXPECT_TRUE(OnTheRoad(road.from, 0.05f));  // the intersection

    // A fixed seed, so that the population's random draws repeat from run to run.
    PopulationRandom::InitState(11);
    const kit::SpawnTemplate walker = PersonTemplate(kWalkerTemplate);
    ASSERT_TRUE(walker.make);
    std::vector<GameObject*> walkers;
    const auto& spots = layout->pavementSpawnPoints;
    // Forty spots or more give each walker a different one. With 100 spots the indices run 0, 2,
    // 5, 7 and end at 97, spreading the walkers over the whole list.
    ASSERT_GE(spots.size(), 40u);
    for (size_t i = 0; i < 40; ++i)
        walkers.push_back(
            walker.make(*engine, spots[i * spots.size() / 40].position, {1, 0, 0, 0}, nullptr));
    int moved = 0;
    // 1200 steps of 0.1 s make the two minutes, and frame / 10 in the message is whole seconds.
    for (int frame = 0; frame < 120 * 10; ++frame) {
        Step(0.1);
        for (GameObject* w : walkers) {
            const Vec3 p = w->transform().position();
            ASSERT_FALSE(OnTheRoad(p, 0.05f)) << w->name() << " on the road at (" << p.x << ", "
                                              << p.z << ") after " << frame / 10 << " s";
        }
    }
    // Measured in a straight line from the starting spot to the last position, so a walker that
    // has come back round does not count. The threshold of 30 out of 40 leaves room for those.
    for (size_t i = 0; i < walkers.size(); ++i)
        moved += glm::length(walkers[i]->transform().position() -
                             spots[i * spots.size() / 40].position) > 5.0f;
    EXPECT_GT(moved, 30) << "they walk, not stand";
    for (GameObject* w : walkers)
        engine->Destroy(w);
    Step(0.1);
}

TEST_F(PeopleInTheCity, FourHideoutsStandOnPavementsAndTwoAreOut) {
    GameObject* managerObject = BuildGangHideouts(*engine, *layout);
    auto* manager = managerObject->GetComponent<GangsterSpawnerManager>();
    ASSERT_EQ(manager->PointsInCity.size(), 4u);
    EXPECT_EQ(manager->activeCount(), 2);
    for (const auto& point : manager->PointsInCity) {
        // No slack here, so a hideout even slightly inside a road's edge fails.
        EXPECT_FALSE(OnTheRoad(point->transform().position(), 0.0f));
        auto* hideout = point->GetComponent<GangHideout>();
        EXPECT_EQ(hideout->Gangsters.size(), 4u);
    }
    engine->Destroy(managerObject);
    Step(0.1);
}

}  // namespace
}  // namespace citydrive::content
