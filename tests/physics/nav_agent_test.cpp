/*
 * Bakes a navigation mesh from box sources and walks agents over it, checking paths, speed,
 * stopping, crowd membership and what happens when the mesh or the object changes under them. Most
 * tests lay out the same plaza, build the mesh, add agents, give them destinations and step the
 * engine. The navigation system belongs to the fixture and registers with the engine, so it is
 * made after the engine and released before it. SetDestination does not find the path at once: the
 * tests step a frame before they read it.
 */
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace engine::testing {
namespace {

// Matches the 6 m building of AddPlaza, 3 m to each side of the origin; height is ignored.
bool InsideBuilding(Vec3 p) {
    return std::abs(p.x) < 3.0f && std::abs(p.z) < 3.0f;
}

// Ignores height, because an agent's y may differ slightly from that of the goal.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

class NavAgentTest : public EngineFixture {
  protected:
    NavAgentTest() : nav(std::make_unique<NavSystem>(*engine)) {
        // The area must be defined before a source names it; a source with an unknown area name is
        // left out of the mesh with a log message.
        road = nav->areas().Define("Road");
        settings.tileSize = 48;
    }
    // The navigation system goes before the engine it is registered with.
    void TearDown() override {
        nav.reset();
        EngineFixture::TearDown();
    }

    // The box is centred on the object, so a slab 1 m thick at y = -0.5 has its top at 0. Sources
    // are gathered by Build, so those added afterwards need another Build.
    GameObject* AddSource(const std::string& name, Vec3 position, Vec3 size,
                          const std::string& area) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<NavMeshSource>(NavBoxShape{Vec3(0.0f), size}, area);
        return go;
    }
    // A 40 m plaza with a 6 m building in the middle and a road strip at 10 < x < 14.
    void AddPlaza() {
        AddSource("Ground", {0, -0.5f, 0}, {40, 1, 40}, "Walkable");
        AddSource("Road", {12, -0.5f, 0}, {4, 1, 40}, "Road");
        // Spans y from -1 to 9, so it cuts right through the ground slab and blocks the surface at
        // y = 0.
        AddSource("Building", {0, 4, 0}, {6, 10, 6}, "Not Walkable");
    }
    NavMeshAgent* AddAgent(const std::string& name, Vec3 position) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        return go->AddComponent<NavMeshAgent>();
    }
    // Frames until `done` holds; the game time that took, or -1 when `seconds` ran out.
    double StepUntil(const std::function<bool()>& done, double seconds) {
        const double start = engine->time().time;
        while (engine->time().time - start < seconds) {
            StepFrame();
            if (done())
                return engine->time().time - start;
        }
        return -1.0;
    }
    // Asks for low speed as well as closeness, so an agent that merely passes over the goal has
    // not arrived.
    static bool Arrived(const NavMeshAgent& agent, Vec3 goal) {
        return Flat(agent.transform().position(), goal) < 0.1f &&
               glm::length(agent.velocity()) < 0.05f;
    }

    std::unique_ptr<NavSystem> nav;
    NavBakeSettings settings;
    int road = -1;
};

TEST_F(NavAgentTest, AgentWalksAroundTheBuildingAtItsSpeedAndStopsAtTheGoal) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    // The straight line to the goal crosses the building, so a correct path has to bend.
    NavMeshAgent* agent = AddAgent("Walker", {-10, 0, 0.5f});
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vec3 goal(8, 0, -0.5f);
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));

    StepFrame();
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    const NavPath path = agent->path();
    // Start and end alone make two corners; a third is the least that a way round the building
    // needs.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Flat(path.corners.back(), goal), 0.05f);
    EXPECT_GT(agent->remainingDistance(), Flat(agent->transform().position(), goal) + 2.0f);

    float topSpeed = 0.0f;
    bool entered = false;
    const double took = StepUntil(
        [&] {
            // Speed and position are sampled after each frame, so a short burst or a cut corner is
            // caught as well as the final state.
            topSpeed = std::max(topSpeed, glm::length(agent->velocity()));
            entered = entered || InsideBuilding(agent->transform().position());
            return Arrived(*agent, goal);
        },
        15.0);
    EXPECT_FALSE(entered);
    // About 21 m at 3.5 m/s, plus speeding up and braking.
    EXPECT_GT(took, 5.0);
    // 21 m at 3.5 m/s is 6 s; the bounds leave room for speeding up and braking while ruling out a
    // long detour.
    EXPECT_LT(took, 9.0);
    EXPECT_LE(topSpeed, agent->speed + 0.05f);
    EXPECT_GT(topSpeed, agent->speed - 0.3f);
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.3f);
    EXPECT_LT(glm::length(agent->desiredVelocity()), 0.1f);
    EXPECT_LT(agent->remainingDistance(), 0.1f);
    EXPECT_TRUE(agent->hasPath());
    // It turned to face the way it walked, which last ran east.
    EXPECT_GT(agent->transform().forward().x, 0.7f);
}

TEST_F(NavAgentTest, StoppingDistanceAndIsStoppedHoldTheAgentBack) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    // Both agents walk along z = -15 or z = 15, clear of the building, so nothing else slows them.
    NavMeshAgent* shy = AddAgent("Shy", {-10, 0, -15});
    shy->stoppingDistance = 2.0f;
    ASSERT_TRUE(shy->SetDestination({8, 0, -15}));
    NavMeshAgent* halted = AddAgent("Halted", {-15, 0, 15});
    ASSERT_TRUE(halted->SetDestination({5, 0, 15}));

    RunFor(1.0);
    halted->isStopped = true;
    const Vec3 whenStopped = halted->transform().position();
    RunFor(1.5);
    // Braking from 3.5 m/s at 8 m/s² takes under a metre.
    EXPECT_LT(Flat(halted->transform().position(), whenStopped), 1.0f);
    EXPECT_LT(glm::length(halted->velocity()), 0.05f);
    EXPECT_TRUE(halted->hasPath());
    const Vec3 held = halted->transform().position();
    RunFor(0.5);
    EXPECT_LT(Flat(halted->transform().position(), held), 0.01f);

    // No new destination is given: the path was kept while the agent stood, and clearing the flag
    // is enough to resume.
    halted->isStopped = false;
    EXPECT_GT(StepUntil([&] { return Arrived(*halted, {5, 0, 15}); }, 10.0), 0.0);

    // Shy has been walking all this while, so it has long since come to rest 2 m short of its
    // goal.
    const float left = Flat(shy->transform().position(), {8, 0, -15});
    EXPECT_GT(left, 1.8f);
    EXPECT_LT(left, 2.2f);
    EXPECT_LT(glm::length(shy->velocity()), 0.05f);
}

TEST_F(NavAgentTest, UpdateFlagsLeaveTheObjectToOtherCode) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* ghost = AddAgent("Ghost", {-10, 0, -15});
    // The simulated agent walks on and reports through nextPosition, while the object stays put.
    // Nothing writes its transform, so the comparison below can be exact.
    ghost->updatePosition = false;
    NavMeshAgent* stiff = AddAgent("Stiff", {-10, 0, 15});
    stiff->updateRotation = false;
    ASSERT_TRUE(ghost->SetDestination({8, 0, -15}));
    ASSERT_TRUE(stiff->SetDestination({8, 0, 15}));
    const Quat facing = stiff->transform().rotation();

    RunFor(2.0);
    EXPECT_EQ(ghost->transform().position(), Vec3(-10, 0, -15));
    EXPECT_GT(ghost->nextPosition().x, -7.0f);
    EXPECT_GT(ghost->desiredVelocity().x, 1.0f);
    EXPECT_GT(stiff->transform().position().x, -7.0f);
    EXPECT_EQ(stiff->transform().rotation(), facing);
}

TEST_F(NavAgentTest, AgentsHoldStillWhileGameTimeIsStopped) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* agent = AddAgent("Walker", {-10, 0, -15});
    ASSERT_TRUE(agent->SetDestination({8, 0, -15}));
    RunFor(0.5);
    engine->SetTimeScale(0.0f);
    const Vec3 frozen = agent->transform().position();
    RunFor(1.0);
    // An exact comparison: with no game time passing, not even a small drift is allowed.
    EXPECT_EQ(agent->transform().position(), frozen);
    engine->SetTimeScale(1.0f);
    RunFor(0.5);
    EXPECT_GT(agent->transform().position().x, frozen.x + 0.5f);
}

TEST_F(NavAgentTest, DestroyedAgentsLeaveTheCrowdAndOthersWalkOn) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* doomed = AddAgent("Doomed", {-10, 0, -15});
    NavMeshAgent* survivor = AddAgent("Survivor", {-10, 0, -12});
    ASSERT_TRUE(doomed->SetDestination({8, 0, -15}));
    ASSERT_TRUE(survivor->SetDestination({8, 0, -12}));
    RunFor(0.5);
    EXPECT_EQ(nav->agentCount(), 2);
    engine->Destroy(&doomed->gameObject());
    // Destroy needs a frame before the agent leaves the crowd, whereas SetEnabled below changes
    // the count at once.
    StepFrame();
    EXPECT_EQ(nav->agentCount(), 1);
    EXPECT_GT(StepUntil([&] { return Arrived(*survivor, {8, 0, -12}); }, 10.0), 0.0);

    // Disabling takes an agent off the crowd too, and drops its path.
    survivor->SetEnabled(false);
    EXPECT_EQ(nav->agentCount(), 0);
    survivor->SetEnabled(true);
    EXPECT_EQ(nav->agentCount(), 1);
    EXPECT_FALSE(survivor->hasPath());
}

TEST_F(NavAgentTest, TwoAgentsSwappingPlacesBothArrive) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* east = AddAgent("East", {-12, 0, -12});
    NavMeshAgent* west = AddAgent("West", {6, 0, -12});
    // Each heads for the other's start on the line z = -12, so they meet head on and must step
    // aside.
    ASSERT_TRUE(east->SetDestination({6, 0, -12}));
    ASSERT_TRUE(west->SetDestination({-12, 0, -12}));
    float closest = 1e9f;
    // The condition also records the smallest gap, frame by frame. The result is not used; the
    // arrivals are checked one at a time below, so a failure names the agent that did not get
    // there.
    StepUntil(
        [&] {
            closest =
                std::min(closest, Flat(east->transform().position(), west->transform().position()));
            return Arrived(*east, {6, 0, -12}) && Arrived(*west, {-12, 0, -12});
        },
        15.0);
    EXPECT_TRUE(Arrived(*east, {6, 0, -12}));
    EXPECT_TRUE(Arrived(*west, {-12, 0, -12}));
    EXPECT_GT(closest, 0.7f) << "they should pass each other, not through each other";
}

TEST_F(NavAgentTest, WarpAndMovesByOtherCodeRelocateTheAgent) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* agent = AddAgent("Walker", {-10, 0, -15});
    ASSERT_TRUE(agent->SetDestination({8, 0, -15}));
    RunFor(0.5);

    // The plaza ends at z = 20. A warp that finds no mesh reports false, and the agent can still
    // be warped elsewhere afterwards.
    EXPECT_FALSE(agent->Warp({0, 0, 45}));  // nothing out there
    ASSERT_TRUE(agent->Warp({-15, 0, 15}));
    // Checked without a step in between: Warp moves the object itself at once. It also drops the
    // path, so half a second later the agent has not left.
    EXPECT_LT(Flat(agent->transform().position(), {-15, 0, 15}), 0.05f);
    EXPECT_FALSE(agent->hasPath());
    RunFor(0.5);
    EXPECT_LT(Flat(agent->transform().position(), {-15, 0, 15}), 0.05f);

    // Game code teleports the object: the agent walks on from there.
    ASSERT_TRUE(agent->SetDestination({-15, 0, -15}));
    agent->transform().SetPosition({5, 0, 15});
    EXPECT_GT(StepUntil([&] { return Arrived(*agent, {-15, 0, -15}); }, 15.0), 0.0);
}

TEST_F(NavAgentTest, AgentsWaitForAMeshAndKeepTheirDestinationAcrossMeshes) {
    NavMeshAgent* early = AddAgent("Early", {-10, 0, -15});
    EXPECT_FALSE(early->isOnNavMesh());
    // Returns false with no mesh to search, yet the destination is remembered: after the first
    // Build the agent sets off without a second call.
    EXPECT_FALSE(early->SetDestination({8, 0, -15}));
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    EXPECT_TRUE(early->isOnNavMesh());
    RunFor(2.0);
    EXPECT_GT(early->transform().position().x, -5.0f);

    // A rebuilt mesh keeps the walkers on their way.
    ASSERT_TRUE(nav->Build(settings));
    EXPECT_GT(StepUntil([&] { return Arrived(*early, {8, 0, -15}); }, 10.0), 0.0);

    nav->SetNavMesh(nullptr);
    EXPECT_FALSE(early->isOnNavMesh());
    EXPECT_FALSE(nav->SamplePosition({0, 0, -15}, 1.0f, NavAreas::kAllAreas));
    // Steps a frame with an agent alive and no mesh set, a state the update must cope with.
    StepFrame();
}

TEST_F(NavAgentTest, AnAgentOffTheMeshIsPlacedOnceMovedOntoIt) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    log::ClearCaptured();
    // The plaza ends 30 m short of this place, too far for the agent to be put on the mesh. The
    // log message names the object, so the level's author can find it.
    NavMeshAgent* lost = AddAgent("Lost", {0, 0, 50});
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_TRUE(log::Contains("Lost"));
    EXPECT_FALSE(lost->SetDestination({8, 0, -15}));
    StepFrame();
    EXPECT_FALSE(lost->isOnNavMesh());
    // A plain move of the transform is enough: the next frame places the agent, and it then heads
    // for the destination refused above.
    lost->transform().SetPosition({-10, 0, -15});
    StepFrame();
    EXPECT_TRUE(lost->isOnNavMesh());
    EXPECT_GT(StepUntil([&] { return Arrived(*lost, {8, 0, -15}); }, 10.0), 0.0);
}

TEST_F(NavAgentTest, AnAreaMaskedAgentStopsWhereItsAreasEnd) {
    AddPlaza();
    ASSERT_TRUE(nav->Build(settings));
    NavMeshAgent* agent = AddAgent("Walker", {-15, 0, -15});
    agent->areaMask = NavAreas::MaskOf(nav->GetAreaFromName("Walkable"));
    // The goal lies beyond the road strip, which runs the full depth of the plaza from x = 10 to
    // 14 and leaves no way round. The request is still accepted and gives a partial path.
    ASSERT_TRUE(agent->SetDestination({17, 0, -15}));
    bool onRoad = false;
    StepUntil(
        [&] {
            onRoad = onRoad || agent->transform().position().x > 10.2f;
            // Never true, so the full 10 s are played and the agent has time to reach the edge and
            // to stray over it if it could.
            return false;
        },
        10.0);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_FALSE(onRoad);
    EXPECT_GT(agent->transform().position().x, 8.0f);
}

TEST_F(NavAgentTest, SourcesBakeInTheirWorldPoseAndInactiveOnesAreLeftOut) {
    AddSource("Ground", {0, -0.5f, 0}, {40, 1, 40}, "Walkable");
    GameObject* diamond = AddSource("Diamond", {0, 2, 0}, {8, 4, 8}, "Not Walkable");
    // Turned by 45 degrees, the 8 m box reaches 4 * 1.414 = 5.66 m along the axes instead of 4, so
    // (4.5, 0, 0) is inside only when turned. At (3.5, 0, 3.5) it is the other way round: |x| +
    // |z| is 7, more than 5.66.
    diamond->transform().SetEulerAngles({0, 45, 0});
    AddSource("Shed", {-10, 2, -10}, {4, 4, 4}, "Not Walkable")->SetActive(false);
    log::ClearCaptured();
    AddSource("Odd", {10, 2, 10}, {4, 4, 4}, "Lava");
    ASSERT_TRUE(nav->Build(settings));
    EXPECT_TRUE(log::Contains("Lava"));

    // The search radius is kept at 0.3 m so that a blocked point does not find walkable ground
    // beyond the edge of the box.
    const auto near = [&](Vec3 p) {
        return nav->SamplePosition(p, 0.3f, NavAreas::kAllAreas).has_value();
    };
    EXPECT_FALSE(near({4.5f, 0, 0})) << "inside the turned box";
    EXPECT_TRUE(near({3.5f, 0, 3.5f})) << "inside the box only had it not turned";
    EXPECT_TRUE(near({-10, 0, -10})) << "the inactive shed";
    EXPECT_TRUE(near({10, 0, 10})) << "the unknown area";
}

}  // namespace
}  // namespace engine::testing
