/*
 * Exercises the people of the city on a flat square of ground: a walker looking for points,
 * pedestrian health, a talker, gang hide-outs, and the player's punches with the lock-on. The
 * fixture supplies the ground, an optional navigation mesh, figures that start inactive and a
 * simple player to be hurt. Tests add and set components on an inactive object and activate it
 * afterwards, so that start-up sees the final settings. Results are then read after a simulated
 * stretch of time.
 */
#include "engine/graphics/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavSystem.h"
#include "game/population/AIControl.h"
#include "game/population/GangsterSpawnerManager.h"
#include "game/population/HealthPedistren.h"
#include "game/population/NPCController.h"
#include "game/population/PopulationRandom.h"
#include "game/population/vMaleeAutoLockOn.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/Combat.h"
#include "kit/character/HumanoidFigure.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <string>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

// Distance over the ground: height is dropped, so a difference in y between two characters does
// not count.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// Something tagged "Player" that can be hurt, without a body: where the player stands.
class StandIn : public engine::Behaviour, public kit::DamageReceiver {
  public:
    // Not clamped, so it can go below zero; isDead() therefore tests for zero or less. Keeping the
    // exact sum lets a test compare the loss with the number of hits.
    float health = 100.0f;
    void TakeDamage(float amount) override { health -= amount; }
    bool isDead() const override { return health <= 0.0f; }
};

// A 60 m square of pavement, no mesh until asked for.
class PeopleAI : public engine::testing::EngineFixture {
  protected:
    PeopleAI() : nav(std::make_unique<engine::NavSystem>(*engine)) {
        GameObject* ground = Create("Ground");
        // The box is 1 m high and centred at -0.5, which puts its top face at y = 0, the height at
        // which the tests place people.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::NavMeshSource>(
            engine::NavBoxShape{Vec3(0.0f), Vec3(60, 1, 60)}, "Walkable");
    }
    // Kept apart from the constructor so that a test can first run without a mesh. A failed
    // assertion in here returns from this helper only, not from the test that called it.
    void Bake() {
        engine::NavBakeSettings settings;
        settings.tileSize = 64;
        ASSERT_TRUE(nav->Build(settings));
    }
    void TearDown() override {
        // The navigation system was built on the engine, so it is released before the base class
        // takes its side down; left to the member's destructor, it would go afterwards.
        nav.reset();
        EngineFixture::TearDown();
    }
    // Returns the figure inactive: the caller adds what it needs and then calls SetActive(true).
    // With walks false it gets neither an agent nor an AIController, which suits people who stand
    // still and tests that bake no mesh.
    GameObject* Person(const std::string& name, Vec3 at, bool walks = true) {
        GameObject* go = Create(name);
        go->SetActive(false);
        go->transform().SetPosition(at);
        kit::HumanoidFigure::Build(*go);
        if (walks)
            go->AddComponent<engine::NavMeshAgent>()->radius = 0.3f;
        go->AddComponent<kit::AICharacter>();
        if (walks)
            go->AddComponent<kit::AIController>();
        return go;
    }
    // The tag is what marks this object as the player. The component is returned rather than the
    // object, since tests read its health and reach the transform through it.
    StandIn* Player(Vec3 at) {
        GameObject* go = Create("Player");
        go->SetTag("Player");
        go->transform().SetPosition(at);
        return go->AddComponent<StandIn>();
    }

    std::unique_ptr<engine::NavSystem> nav;
};

// ---- Walkers -------------------------------------------------------------------------------

TEST_F(PeopleAI, AWalkerWithNoPointWaitsItsDelayThenWalksOnceThereIsOne) {
    GameObject* go = Person("Walker", {0, 0, 0});
    auto* walker = go->AddComponent<AIControlITS>();
    walker->retryDelay = 2.0f;
    go->SetActive(true);
    // No mesh: every query finds nothing, and it asks only once per delay.
    RunFor(5.0);
    EXPECT_EQ(walker->missedQueries(), 3);  // at 0, 2 and 4 s
    Bake();
    // The next query is due at 6 s, one second after the bake, and this run ends at 7.5 s. That
    // query succeeds, so the count of misses stays at 3 and the walker is already on its way.
    RunFor(2.5);
    auto* legs = go->GetComponent<kit::AIController>();
    EXPECT_EQ(legs->state(), kit::AIMoveState::Moving);
    EXPECT_EQ(walker->missedQueries(), 3);
    EXPECT_GE(walker->totalPositions, 2) << "the way is kept for the overlay";
    // The mask is looked up by area name, so the test does not depend on the index the area
    // happens to have.
    const int walkable = engine::NavAreas::MaskOf(nav->GetAreaFromName("Walkable"));
    EXPECT_EQ(go->GetComponent<engine::NavMeshAgent>()->areaMask, walkable);
    EXPECT_EQ(walker->RoadArea, walkable);
    // And on from point to point.
    const Vec3 first = walker->Firsttarget;
    RunFor(60.0);
    EXPECT_NE(walker->Firsttarget, first);
    // The diagonal of a 60 m square is about 84.9 m, hence the limit of 80.
    EXPECT_GT(walker->boundsSize, 80.0f);  // the square's diagonal
}

// ---- Pedestrian health ---------------------------------------------------------------------

TEST_F(PeopleAI, APedestrianLosesHealthOnlyToThePlayerAtThresholdSpeed) {
    struct Case {
        const char* tag;
        float speed;
        float left;
    };
    // 29 is just under the threshold and costs nothing, 30 costs 1 and 90 costs 3, which fits one
    // point per 30 of speed. The last case has the highest speed but the wrong tag, so it shows
    // that speed alone is not enough.
    for (const Case& c : {Case{"Player", 29.0f, 100.0f}, Case{"Player", 30.0f, 99.0f},
                          Case{"Player", 90.0f, 97.0f}, Case{"TrafficCar", 90.0f, 100.0f}}) {
        GameObject* go = Person("Pedestrian", {0, 0, 0});
        auto* health = go->AddComponent<HealthPedistren>();
        go->SetActive(true);
        StepFrame();
        GameObject* other = Create("Other");
        other->SetTag(c.tag);
        health->StruckBy(*other, c.speed);
        EXPECT_FLOAT_EQ(health->currentHealth, c.left) << c.tag << " at " << c.speed;
        // Both objects are removed and a frame is run, so the next case starts with a new
        // pedestrian at full health in the same spot.
        engine->Destroy(go);
        engine->Destroy(other);
        StepFrame();
    }
}

TEST_F(PeopleAI, APedestrianThatDiesFallsAsItsCharacterAndABareOneIsRemoved) {
    GameObject* person = Person("Pedestrian", {0, 0, 0});
    auto* health = person->AddComponent<HealthPedistren>();
    int died = 0;
    health->onDie.AddListener([&] { ++died; });
    person->SetActive(true);
    GameObject* bare = Create("Bare");
    auto* bareHealth = bare->AddComponent<HealthPedistren>();
    StepFrame();
    // Three hits of 60 against 100: the first leaves 40, the second kills and must stop at 0
    // rather than -20, and the third lands on someone already dead and must not raise onDie again.
    health->TakeDamage(60.0f);
    health->TakeDamage(60.0f);
    health->TakeDamage(60.0f);
    EXPECT_EQ(died, 1);
    EXPECT_FLOAT_EQ(health->currentHealth, 0.0f);
    EXPECT_TRUE(person->GetComponent<kit::AICharacter>()->isDead())
        << "a pooled member is recycled by its pool, not destroyed under it";
    // More than the full 100, so a single hit is enough. This object has no AICharacter to play
    // the fall, which is the case where the object itself is removed.
    bareHealth->TakeDamage(150.0f);
    StepFrame();
    engine::Ref<GameObject> gone = bare;
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_NE(engine::Ref<GameObject>(person).Get(), nullptr);
}

// ---- Talkers -------------------------------------------------------------------------------

TEST_F(PeopleAI, ATalkerTurnsToThePlayerAndTalksOnlyWithinItsDistance) {
    GameObject* go = Person("Talker", {0, 0, 0}, false);
    auto* npc = go->AddComponent<NPCController>();
    go->SetActive(true);
    auto* animator = go->GetComponent<engine::Animator>();
    StandIn* player = Player({0, 0, 3.0f});  // straight ahead, exactly at the talk distance
    StepFrame();
    EXPECT_TRUE(npc->isTalking);
    EXPECT_TRUE(animator->IsInState("man_talk1"));
    // The limit of 3 m is inclusive: at exactly 3.0 the talker talks, and 5 cm further it goes
    // back to smoking.
    player->transform().SetPosition({0, 0, 3.05f});
    StepFrame();
    EXPECT_FALSE(npc->isTalking);
    EXPECT_TRUE(animator->IsInState("Smoking"));

    // Behind it, by more than the threshold: it turns on the spot, and ends facing the player.
    player->transform().SetPosition({0.5f, 0, -6.0f});
    StepFrame();
    EXPECT_TRUE(animator->IsInState("TurnOnSpotLeftD"));
    RunFor(3.0);
    // The height is zeroed before the angle is taken, so only the heading on the ground is
    // compared.
    const Vec3 to = player->transform().position() - go->transform().position();
    EXPECT_LT(math::Angle(go->transform().forward(), Vec3(to.x, 0, to.z)), 5.0f);
    EXPECT_TRUE(animator->IsInState("Smoking")) << "back to what it did before the turn";

    // A little to the side: it eases round without the turn.
    player->transform().SetPosition({-3.0f, 0, -6.0f});
    StepFrame();
    EXPECT_FALSE(animator->IsInState("TurnOnSpotLeftD"));
    RunFor(3.0);
    const Vec3 to2 = player->transform().position() - go->transform().position();
    EXPECT_LT(math::Angle(go->transform().forward(), Vec3(to2.x, 0, to2.z)), 5.0f);
}

// ---- Gang hide-outs ------------------------------------------------------------------------

TEST_F(PeopleAI, TheManagerKeepsTwoHideoutsOutAndSwitchesOffWhenBothAreCleared) {
    for (int points : {1, 2, 4}) {
        GameObject* managerObject = Create("Manager" + std::to_string(points));
        managerObject->SetActive(false);
        auto* manager = managerObject->AddComponent<GangsterSpawnerManager>();
        for (int i = 0; i < points; ++i) {
            GameObject* hideout = Create("Hideout" + std::to_string(i));
            hideout->SetActive(false);
            manager->PointsInCity.push_back(hideout);
        }
        manager->PointsInCity.push_back(nullptr);  // an empty entry is skipped
        // The choice is random, so twenty seeds are tried for each number of points; picking the
        // same hide-out twice could go unnoticed with a single seed.
        for (int seed = 0; seed < 20; ++seed) {
            PopulationRandom::InitState(uint32_t(seed));
            managerObject->SetActive(true);
            EXPECT_EQ(manager->activeCount(), points >= 2 ? 2 : 0) << points << " points";
            if (points >= 2) {
                EXPECT_NE(manager->Point1.Get(), manager->Point2.Get());
                // One cleared: the other stays out, and so does the manager.
                manager->Point1->SetActive(false);
                manager->CheckOffAllObject();
                EXPECT_TRUE(managerObject->activeSelf());
                manager->Point2->SetActive(false);
                manager->CheckOffAllObject();
                EXPECT_FALSE(managerObject->activeSelf());
            } else {
                // With one point there is nothing to clear, so the manager is switched off by
                // hand; otherwise the SetActive(true) of the next seed would change nothing and
                // start no new choice.
                managerObject->SetActive(false);
            }
            EXPECT_EQ(manager->activeCount(), 0);
        }
    }
}

TEST_F(PeopleAI, GangstersGoForThePlayerOnlyInsideTheirAreaAndTheirPunchesHurt) {
    Bake();
    GameObject* hideoutObject = Create("Hideout");
    hideoutObject->SetActive(false);
    hideoutObject->transform().SetPosition({0, 0, 0});
    auto* hideout = hideoutObject->AddComponent<GangHideout>();
    // The three places of the player are chosen around this radius: 14 m is outside, 8 m inside
    // and 25 m well outside.
    hideout->areaRadius = 10.0f;
    GameObject* man = Person("Gangster", {1, 0, 0});
    // Made a child of the hide-out, which ties the man to this area and to the check for survivors
    // at the end.
    man->transform().SetParent(&hideoutObject->transform());
    auto* combat = man->AddComponent<kit::AICombatControl>();
    combat->punchDamage = 10.0f;
    int hits = 0;
    combat->onHit.AddListener([&](GameObject*) { ++hits; });
    hideoutObject->SetActive(true);
    man->SetActive(true);
    StandIn* player = Player({14, 0, 0});  // just outside
    RunFor(5.0);
    EXPECT_FALSE(combat->hasTarget());
    EXPECT_FLOAT_EQ(player->health, 100.0f);
    EXPECT_LT(Flat(man->transform().position(), {1, 0, 0}), 1.0f) << "it stays at its hide-out";

    player->transform().SetPosition({8, 0, 0});  // inside
    RunFor(5.0);
    EXPECT_TRUE(combat->hasTarget());
    EXPECT_LT(Flat(man->transform().position(), player->transform().position()), 1.5f);
    EXPECT_GT(hits, 1);
    // The loss is compared with the counted hits, 10 each, instead of a fixed number, so the test
    // does not depend on how often he punches in five seconds.
    EXPECT_FLOAT_EQ(player->health, 100.0f - 10.0f * float(hits));

    player->transform().SetPosition({25, 0, 0});  // out again
    // The second gives him time to drop his target. Health is sampled after that, so a punch
    // already under way is not mistaken for a new one.
    RunFor(1.0);
    EXPECT_FALSE(combat->hasTarget());
    const float left = player->health;
    RunFor(5.0);
    EXPECT_FLOAT_EQ(player->health, left);

    // All its gangsters dead: the hide-out is cleared.
    man->GetComponent<kit::AICharacter>()->Kill();
    RunFor(1.0);
    EXPECT_FALSE(hideoutObject->activeSelf());
}

// ---- The player's melee and lock-on --------------------------------------------------------

TEST_F(PeopleAI, ThePlayersPunchHurtsTheOneInFrontAndTheLockFollowsTheAttack) {
    GameObject* playerObject = Create("Player");
    playerObject->SetTag("Player");
    // Stays inactive until the camera, controller and lock-on have been connected to one another
    // below.
    playerObject->SetActive(false);
    auto* controller = playerObject->AddComponent<kit::ThirdPersonController>();
    auto* melee = playerObject->AddComponent<kit::MeleeInput>();
    melee->damage = 25.0f;
    auto* lock = playerObject->AddComponent<vMaleeAutoLockOn>();
    GameObject* rig = Create("Rig");
    auto* camera = rig->AddComponent<kit::ThirdPersonCamera>();
    camera->target = &playerObject->transform();
    melee->cameraMain = camera;
    melee->cc = controller;
    lock->tpInput = melee;
    playerObject->SetActive(true);
    controller->body()->SetKinematic(true);  // no ground here: it stands where it is put

    // One person in reach in front, one equally near but behind, and one in front but 6 m off.
    // Only the first may be hurt, so both the direction and the reach of the punch are tested.
    GameObject* ahead = Person("Ahead", {0, 0, 1.0f}, false);
    GameObject* behind = Person("Behind", {0, 0, -1.0f}, false);
    GameObject* far = Person("Far", {0, 0, 6.0f}, false);
    for (GameObject* g : {ahead, behind, far})
        g->SetActive(true);
    StepFrame();
    EXPECT_EQ(camera->lockTarget.Get(), nullptr) << "no lock until the attack";
    ASSERT_TRUE(melee->Attack());
    EXPECT_FALSE(melee->Attack()) << "one punch at a time";
    // The lock is taken in the frame after the attack starts, not inside Attack() itself.
    StepFrame();
    EXPECT_TRUE(lock->locked());
    EXPECT_EQ(camera->lockTarget.Get(), &ahead->transform()) << "the nearest";
    EXPECT_TRUE(controller->lockInStrafe);
    // Long enough for the punch to land and end: 100 - 25 leaves 75, and with the attack over the
    // camera target and strafing are released as well.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(ahead->GetComponent<kit::AICharacter>()->currentHealth(), 75.0f);
    EXPECT_FLOAT_EQ(behind->GetComponent<kit::AICharacter>()->currentHealth(), 100.0f);
    EXPECT_FLOAT_EQ(far->GetComponent<kit::AICharacter>()->currentHealth(), 100.0f);
    EXPECT_FALSE(lock->locked()) << "the attack over, the lock lets go";
    EXPECT_EQ(camera->lockTarget.Get(), nullptr);
    EXPECT_FALSE(controller->lockInStrafe);

    // Four more: the fourth kills, the fifth finds nobody alive in reach in front.
    for (int i = 0; i < 4; ++i) {
        melee->Attack();
        RunFor(1.0);
    }
    EXPECT_TRUE(ahead->GetComponent<kit::AICharacter>()->isDead());
    EXPECT_FLOAT_EQ(behind->GetComponent<kit::AICharacter>()->currentHealth(), 100.0f);
}

}  // namespace
}  // namespace citydrive
