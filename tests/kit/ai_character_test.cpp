/*
 * Runs whole characters on a small baked nav mesh and checks movement, health, animation, patrol
 * and posing. The fixture bakes the mesh, and Person assembles a figure, agent, character and
 * controller on it. Orders go in through AIController::MoveTo or a waypoint area, and results come
 * back as a state and events while frames are stepped. Health changes on AICharacter reach the
 * controller and the animator, so death stops the walk and plays the fall. Tests that read a pose
 * need a camera, because figures out of view are not posed.
 */
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/HumanoidFigure.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <memory>
#include <string>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec3;

// Distance on the ground plane; height is left out so that a body's offset from the mesh does not
// count as distance from the goal.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// A 40 m square of pavement with a building in the middle, and an island 10 m off its east
// side that nothing joins.
class AICharacterTest : public engine::testing::EngineFixture {
  protected:
    AICharacterTest() : nav(std::make_unique<engine::NavSystem>(*engine)) {
        // Each slab is 1 m thick and centred at -0.5, which puts its top at y = 0. The ground ends
        // at x = 20 and the island starts at 35 - 5 = 30, which leaves the 10 m gap.
        AddSource("Ground", {0, -0.5f, 0}, {40, 1, 40});
        AddSource("Island", {35, -0.5f, 0}, {10, 1, 10});
        // Spans x and z from -3 to 3, so a straight walk through the centre is blocked; the area
        // name keeps its surface from becoming walkable.
        AddSource("Building", {0, 4, 0}, {6, 10, 6}, "Not Walkable");
        engine::NavBakeSettings settings;
        settings.tileSize = 48;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(nav->Build(settings));
    }
    // The nav system was built on the engine, so it is released before the base fixture tears
    // down.
    void TearDown() override {
        nav.reset();
        EngineFixture::TearDown();
    }
    void AddSource(const std::string& name, Vec3 at, Vec3 size,
                   const std::string& area = "Walkable") {
        GameObject* go = Create(name);
        go->transform().SetPosition(at);
        go->AddComponent<engine::NavMeshSource>(engine::NavBoxShape{Vec3(0.0f), size}, area);
    }
    // A whole person: figure, animator, agent, character and controller.
    AIController* Person(const std::string& name, Vec3 at) {
        GameObject* go = Create(name);
        // Kept inactive until every component is attached, so that activation finds the whole set
        // rather than a half-built person.
        go->SetActive(false);
        go->transform().SetPosition(at);
        HumanoidFigure::Build(*go);
        go->AddComponent<engine::NavMeshAgent>()->radius = 0.3f;
        go->AddComponent<AICharacter>();
        auto* controller = go->AddComponent<AIController>();
        go->SetActive(true);
        return controller;
    }
    // A camera high over the square, looking straight down on all of it.
    engine::Camera* Overhead() {
        GameObject* go = Create("Camera");
        go->transform().SetPositionAndRotation({0, 30, 0}, engine::math::Euler(90.0f, 0.0f, 0.0f));
        auto* camera = go->AddComponent<engine::Camera>();
        // From 30 m up, a 90 degree view reaches 30 * tan(45) = 30 m from the centre, past the
        // square's edge at 20 m.
        camera->fieldOfView = 90.0f;
        return camera;
    }
    // Steps until done holds and returns the engine time that took, or -1 on timeout. The check
    // comes after a step, so success is above 0 and a condition that already holds still costs one
    // frame. Callers that ignore the result check the state themselves afterwards.
    double StepUntil(const std::function<bool()>& done, double seconds) {
        const double start = engine->time().time;
        while (engine->time().time - start < seconds) {
            StepFrame();
            if (done())
                return engine->time().time - start;
        }
        return -1.0;
    }

    // Held by pointer so TearDown can release it ahead of the base class.
    std::unique_ptr<engine::NavSystem> nav;
};

TEST_F(AICharacterTest, ReachesAReachablePointAndReportsAnUnreachableOne) {
    // The straight line from here to the goal runs through the building, so arriving proves the
    // path goes round it.
    AIController* walker = Person("Walker", {-12, 0, 0.5f});
    int arrived = 0, unreachable = 0;
    walker->onArrived.AddListener([&] { ++arrived; });
    walker->onUnreachable.AddListener([&] { ++unreachable; });
    const Vec3 goal(10, 0, -1);
    ASSERT_TRUE(walker->MoveTo(goal, AIMovementSpeed::Running));
    EXPECT_EQ(walker->state(), AIMoveState::Moving);
    EXPECT_GT(StepUntil([&] { return walker->state() != AIMoveState::Moving; }, 20.0), 0.0);
    EXPECT_EQ(walker->state(), AIMoveState::Arrived);
    // The 0.1 m allows for movement within the frame that noticed the arrival.
    EXPECT_LT(Flat(walker->transform().position(), goal), walker->arriveDistance + 0.1f);
    EXPECT_EQ(arrived, 1);

    // The island has mesh but no way there: the walk is called off, not walked to the shore.
    ASSERT_TRUE(walker->MoveTo({35, 0, 0}));
    StepUntil([&] { return walker->state() != AIMoveState::Moving; }, 5.0);
    EXPECT_EQ(walker->state(), AIMoveState::Unreachable);
    EXPECT_EQ(unreachable, 1);
    const Vec3 stood = walker->transform().position();
    StepFrames(60);
    // The small allowance covers slowing down after the walk is called off.
    EXPECT_LT(Flat(walker->transform().position(), stood), 0.3f);

    // No mesh anywhere near: refused at once.
    EXPECT_FALSE(walker->MoveTo({200, 0, 200}));
    // A refused order still sets the state and raises onUnreachable, so listeners hear of it as
    // they do of a failed walk.
    EXPECT_EQ(walker->state(), AIMoveState::Unreachable);
    EXPECT_EQ(unreachable, 2);
}

TEST_F(AICharacterTest, ADeadCharacterStopsWhereItFellAndIgnoresDamage) {
    // The fall's pose is read further down, and a figure is posed only while a camera sees it.
    Overhead();
    AIController* walker = Person("Walker", {-12, 0, 5});
    AICharacter* person = walker->character.Get();
    ASSERT_NE(person, nullptr);
    int deaths = 0;
    person->onDead.AddListener([&] { ++deaths; });
    ASSERT_TRUE(walker->MoveTo({12, 0, 5}));
    RunFor(2.0);
    // It must really be moving when killed, or stopping where it fell would prove nothing.
    ASSERT_GT(glm::length(walker->agent->velocity()), 0.5f);

    person->TakeDamage(30.0f);
    EXPECT_FLOAT_EQ(person->currentHealth(), 70.0f);
    person->TakeDamage(500.0f);
    EXPECT_TRUE(person->isDead());
    EXPECT_FLOAT_EQ(person->currentHealth(), 0.0f);
    // Damage and Kill on the dead change nothing, so onDead is raised once for the three calls
    // that could have raised it.
    person->TakeDamage(10.0f);
    person->Kill();
    EXPECT_EQ(deaths, 1);
    EXPECT_FLOAT_EQ(person->currentHealth(), 0.0f);

    // Half a second lets the last movement die out; the three seconds after that must show no
    // sliding.
    RunFor(0.5);
    const Vec3 fell = walker->transform().position();
    RunFor(3.0);
    EXPECT_LT(Flat(walker->transform().position(), fell), 0.05f);
    EXPECT_EQ(walker->state(), AIMoveState::Idle);
    EXPECT_FALSE(walker->MoveTo({0, 0, 12}));
    // The fall is played and held.
    auto* animator = walker->animator.Get();
    EXPECT_EQ(animator->currentStateName(), humanoid::kDeath);
    // A hips pitch near 90 means lying flat. More than three seconds after death it must still be
    // so, not back in a standing pose.
    EXPECT_GT(walker->GetComponent<HumanoidFigure>()->pose().hipsPitch, 80.0f);

    // Health added back revives it, never past the maximum; it walks again.
    person->AddHealth(0);
    EXPECT_TRUE(person->isDead());
    person->AddHealth(person->maxHealth + 50);
    EXPECT_FALSE(person->isDead());
    EXPECT_FLOAT_EQ(person->currentHealth(), float(person->maxHealth));
    // Gives the animator frames to notice the revival and leave the death state.
    StepFrames(2);
    EXPECT_EQ(animator->currentStateName(), humanoid::kIdle);
    EXPECT_TRUE(walker->MoveTo({0, 0, 12}));
    RunFor(1.0);
    EXPECT_GT(Flat(walker->transform().position(), fell), 0.5f);
}

TEST_F(AICharacterTest, HealthStaysWithinZeroAndMaximum) {
    AIController* walker = Person("Walker", {-12, 0, 5});
    AICharacter& person = *walker->character;
    person.AddHealth(40);
    EXPECT_FLOAT_EQ(person.currentHealth(), 100.0f);
    person.TakeDamage(-20.0f);
    // NaN fails every ordered comparison, so a check for negative damage alone would let it
    // through and spoil the health value.
    person.TakeDamage(std::nanf(""));
    EXPECT_FLOAT_EQ(person.currentHealth(), 100.0f);
    // A negative amount takes health: 100 goes to 40, and the next 60 stops at 0 instead of -20.
    // Reaching 0 this way is death too.
    person.AddHealth(-60);
    EXPECT_FLOAT_EQ(person.currentHealth(), 40.0f);
    person.AddHealth(-60);
    EXPECT_FLOAT_EQ(person.currentHealth(), 0.0f);
    EXPECT_TRUE(person.isDead());
}

TEST_F(AICharacterTest, TheAnimatorFollowsSpeedAndEvents) {
    Overhead();
    AIController* walker = Person("Walker", {-12, 0, -8});
    engine::Animator& animator = *walker->animator;
    // One frame lets the animator enter its starting state before the name is read.
    StepFrame();
    EXPECT_EQ(animator.currentStateName(), humanoid::kIdle);
    ASSERT_TRUE(walker->MoveTo({12, 0, -8}, AIMovementSpeed::Walking));
    StepUntil([&] { return animator.currentStateName() == humanoid::kWalk; }, 2.0);
    EXPECT_EQ(animator.currentStateName(), humanoid::kWalk);
    RunFor(1.0);
    // Walking legs swing: the two thighs apart at some time in a stride.
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        StepFrame();
        const HumanoidPose& pose = walker->GetComponent<HumanoidFigure>()->pose();
        widest = std::max(widest, std::abs(pose.legSwing[0] - pose.legSwing[1]));
    }
    EXPECT_GT(widest, 30.0f);
    // Sprinting shares the run state; the test expects no separate one for it.
    ASSERT_TRUE(walker->MoveTo({12, 0, 12}, AIMovementSpeed::Sprinting));
    StepUntil([&] { return animator.currentStateName() == humanoid::kRun; }, 3.0);
    EXPECT_EQ(animator.currentStateName(), humanoid::kRun);
    walker->Stop();
    StepUntil([&] { return animator.currentStateName() == humanoid::kIdle; }, 3.0);
    EXPECT_EQ(animator.currentStateName(), humanoid::kIdle);

    // A hit plays once and goes back; a punch the same.
    walker->character->TakeDamage(5.0f);
    // One frame is enough for a trigger to take effect, and within a second the clip must have
    // ended and returned to idle without further input.
    StepFrame();
    EXPECT_EQ(animator.currentStateName(), humanoid::kHit);
    RunFor(1.0);
    EXPECT_EQ(animator.currentStateName(), humanoid::kIdle);
    animator.SetTrigger("Punch");
    StepFrame();
    EXPECT_EQ(animator.currentStateName(), humanoid::kPunch);
    RunFor(1.0);
    EXPECT_EQ(animator.currentStateName(), humanoid::kIdle);
    // A bool, unlike the triggers above, stays set. Talk is still true when Kill comes, so death
    // has to override a state that is being held.
    animator.SetBool("Talk", true);
    StepFrame();
    EXPECT_EQ(animator.currentStateName(), humanoid::kTalk);
    // Death wins over everything, and a hit on the fallen plays nothing.
    walker->character->Kill();
    StepFrame();
    EXPECT_EQ(animator.currentStateName(), humanoid::kDeath);
    animator.SetTrigger("Hit");
    RunFor(0.5);
    EXPECT_EQ(animator.currentStateName(), humanoid::kDeath);
}

TEST_F(AICharacterTest, PatrolWalksTheWaypointsInOrder) {
    GameObject* area = Create("Area");
    const Vec3 points[] = {{-12, 0, -12}, {12, 0, -12}, {12, 0, 12}};
    // The points are children of the area, and their order of creation gives the indices 0, 1 and
    // 2 expected below.
    for (Vec3 p : points)
        Create("Point", &area->transform())->transform().SetPosition(p);
    auto* waypoints = area->AddComponent<WaypointArea>();
    AIController* guard = Person("Guard", {-14, 0, -14});
    guard->waypointWait = 0.5f;
    // Four arrivals need about 85 m of walking plus the way round the building on the diagonal
    // back. At 4 m/s with half-second waits that takes some 23 s or a little more, well within the
    // 40 s run.
    guard->walkSpeed = 4.0f;
    guard->SetWaypointArea(waypoints);
    std::vector<int> visited;
    // During onArrived, currentWaypoint must still name the point just reached, not the next one.
    guard->onArrived.AddListener([&] { visited.push_back(guard->currentWaypoint()); });
    RunFor(40.0);
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited[0], 0);
    EXPECT_EQ(visited[1], 1);
    EXPECT_EQ(visited[2], 2);
    // After the last point the patrol starts over at the first.
    EXPECT_EQ(visited[3], 0);
}

}  // namespace
}  // namespace kit

namespace kit {
namespace {

// Only what is seen is posed: not at all out of every view, every few frames far off, every
// frame near; and one coming into view stands in its pose at once.
TEST_F(AICharacterTest, FiguresArePosedOnlyWhereTheyAreSeenAndLessOftenFarOff) {
    AIController* walker = Person("Walker", {-12, 0, -8});
    ASSERT_TRUE(walker->MoveTo({12, 0, -8}));
    auto* figure = walker->GetComponent<HumanoidFigure>();
    // With no camera the count must stay at 0 even though the character is walking.
    StepFrames(30);
    EXPECT_EQ(figure->posedFrames(), 0) << "no camera: nobody sees it";
    engine::Camera* camera = Overhead();
    StepFrames(30);
    EXPECT_EQ(figure->posedFrames(), 30) << "30 m off: near enough";
    // The camera has not moved; lowering nearDistance to 10 puts its 30 m on the far side of the
    // limit. 30 frames at one in three add 10, taking the count from 30 to 40.
    figure->nearDistance = 10.0f;
    figure->farPoseEvery = 3;
    StepFrames(30);
    EXPECT_EQ(figure->posedFrames(), 40) << "far: every third frame";
    camera->transform().SetRotation(engine::math::Euler(-90.0f, 0.0f, 0.0f));  // at the sky
    StepFrames(30);
    EXPECT_EQ(figure->posedFrames(), 40);
    // Near again, so that the single frame below does not depend on where the every-third-frame
    // count stands.
    figure->nearDistance = 100.0f;
    camera->transform().SetRotation(engine::math::Euler(90.0f, 0.0f, 0.0f));
    StepFrame();
    EXPECT_EQ(figure->posedFrames(), 41);
    // Thighs and knees are added together because the legs may be level at this instant while the
    // knees still differ; a figure left in a symmetric standing pose would give 0.
    EXPECT_GT(std::abs(figure->pose().legSwing[0] - figure->pose().legSwing[1]) +
                  std::abs(figure->pose().kneeBend[0] - figure->pose().kneeBend[1]),
              0.0f)
        << "in its walking pose the frame it is seen again";
}

}  // namespace
}  // namespace kit
