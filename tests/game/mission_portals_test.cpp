/*
 * Moves a kinematic player through a small physics world and checks what the mission portals do. A
 * spawner stands portals on the road near the player, a portal's volume offers its mission on
 * entry, and the offer shows a panel and slows the clock to a tenth. Tests place objects by their
 * transforms, step frames so that physics reports entries and exits, then read the world's mission
 * flags, the panel and the time scale. Waits after an offer therefore have to be reckoned in game
 * time. The later tests cover objects shown by distance and the finish volume.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/missions/MissionActivator.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/TriggerManager.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace citydrive {
namespace {

using namespace engine;

// A layer index, not a mask: the road object takes it as it is, while the spawner's `roadLayer`
// needs the bit, 1u << 8 = 256.
constexpr int kRoad = 8;

// A flat road under the test's world, the open-world manager and the screens' offer parts.
class MissionPortalsTest : public engine::testing::EngineFixture {
  protected:
    // The seed is fixed so that the drawn places and titles repeat from run to run. The screens'
    // object stays inactive until its fields are filled, so the component wakes with its panel,
    // texts and button already in place.
    void SetUp() override {
        Random::InitState(7);
        GameObject* road = Create("Road");
        road->SetLayer(kRoad);
        // The box is 1 m thick and centred at -0.5, so the road's top lies at y = 0, the height
        // the portals are checked against. It reaches 500 m from the origin along x and z.
        road->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        road->AddComponent<BoxCollider>()->SetSize(Vec3(1000.0f, 1.0f, 1000.0f));
        world = Create("OpenWorldManager")->AddComponent<OpenWorldManager>();
        GameObject* ui = Create("UiManager");
        ui->SetActive(false);
        screens = ui->AddComponent<UiManagerObject_ZQ>();
        offer = Create("CallManager", &ui->transform());
        offer->SetActive(false);
        screens->OpenWoldData.CallManager = offer;
        screens->OpenWoldData.MissionStatmentText =
            Create("Title", &offer->transform())->AddComponent<Text>();
        screens->OpenWoldData.CashText = Create("Cash", &offer->transform())->AddComponent<Text>();
        screens->GetOutCar = Create("GetOutCar", &ui->transform());
        ui->SetActive(true);
        player = Create("Player");
        player->SetTag("Player");
        auto* body = player->AddComponent<Rigidbody>();
        // Kinematic, so that gravity leaves the player where a test puts it, even high above the
        // road, while its collider still meets the trigger volumes.
        body->SetKinematic(true);
        player->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
        player->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
        StepFrame();
    }

    // With `withPrefab` false the list of templates stays empty: nothing can be spawned until the
    // test adds its own, so a removal can be watched without a replacement filling the gap.
    MissiontriggerRoater* Roater(int maxCount, bool withPrefab = true) {
        auto* roater = Create("Roater")->AddComponent<MissiontriggerRoater>();
        roater->player = &player->transform();
        roater->roadLayer = 1u << kRoad;
        roater->maxSpawnCount = maxCount;
        if (withPrefab)
            roater->spawnPrefabs.push_back(
                Prefab{"Portal", [](GameObject& root) { root.AddComponent<MissionCheck>(); }});
        return roater;
    }

    // A portal volume at `at`: the MissionTrigger with its effect object, or a MissionCheck.
    GameObject* Volume(Vec3 at) {
        // The box is 4 m wide, so it reaches 2 m from `at` on each axis. The player's 1 m box adds
        // half a metre: along one axis they overlap while the centres are less than 2.5 m apart.
        GameObject* volume = Create("Volume");
        volume->transform().SetPosition(at);
        auto* box = volume->AddComponent<BoxCollider>();
        box->SetSize(Vec3(4.0f));
        box->SetTrigger(true);
        return volume;
    }

    float timeScale() const { return engine->time().timeScale; }

    OpenWorldManager* world = nullptr;
    UiManagerObject_ZQ* screens = nullptr;
    GameObject* offer = nullptr;
    GameObject* player = nullptr;
};

TEST_F(MissionPortalsTest, PortalsStandOnTheRoadApartWithinTheRadiusAndAFullSetCastsNoRay) {
    MissiontriggerRoater* roater = Roater(6);
    StepFrames(30);
    ASSERT_EQ(roater->liveCount(), 6);
    for (size_t i = 0; i < roater->activePoints.size(); ++i) {
        const Vec3 a = roater->activePoints[i]->transform().position();
        EXPECT_NEAR(a.y, 0.0f, 1e-4f);  // on the road's top
        // The extra metre covers the height: the player stands at y = 1 and the portals at y = 0,
        // so a portal at the full radius on the ground is slightly farther than that in three
        // dimensions.
        EXPECT_LE(glm::distance(a, player->transform().position()), roater->spawnRadius + 1.0f);
        for (size_t j = 0; j < i; ++j)
            EXPECT_GE(glm::distance(a, roater->activePoints[j]->transform().position()),
                      roater->minDistanceBetweenSpawns);
    }
    // The count is taken once the set is full, so one ray cast in the next five frames would show
    // as a difference.
    const uint64_t rays = roater->raysCast();
    StepFrames(5);
    EXPECT_EQ(roater->raysCast(), rays);
}

TEST_F(MissionPortalsTest, APortalAtTheRadiusStaysOneBeyondGoesAndNoRoadSpendsTheAttempts) {
    MissiontriggerRoater* roater = Roater(2, false);
    GameObject* at = Create("AtEdge");
    // Both offsets start from the player's own position, height included, so the distances are 100
    // and 100.01 m with no vertical part. They sit on either side of the limit, and only the
    // second portal may go.
    at->transform().SetPosition(player->transform().position() + Vec3(100.0f, 0.0f, 0.0f));
    GameObject* beyond = Create("Beyond");
    beyond->transform().SetPosition(player->transform().position() + Vec3(0.0f, 0.0f, -100.01f));
    roater->activePoints = {at, beyond};
    StepFrames(2);
    ASSERT_EQ(roater->liveCount(), 1);
    EXPECT_EQ(roater->activePoints[0].Get(), at);

    // Off the road (the ray reaches 10 m down from the player's height), every attempt of a
    // step is spent.
    roater->spawnPrefabs.push_back(Prefab{"Portal", [](GameObject&) {}});
    // Emptied by hand so that the step has a portal to look for. At y = 40 the ray ends at y = 30,
    // far above the road's top at 0, so no attempt can succeed.
    roater->activePoints.clear();
    player->transform().SetPosition(Vec3(0.0f, 40.0f, 0.0f));
    StepFrame(0.02);
    EXPECT_EQ(roater->liveCount(), 0);
    EXPECT_EQ(roater->attempts(), MissiontriggerRoater::kMaxAttempts);
}

// The live point is at x = 10. A candidate at x = 80 is 70 m away and passes, one at 79.99 is
// 69.99 m away and fails: the comparison includes the limit itself.
TEST_F(MissionPortalsTest, ACandidateExactlyTheSpacingAwayIsFarEnough) {
    GameObject* live = Create("Live");
    live->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    const std::vector<Ref<GameObject>> points = {live};
    EXPECT_TRUE(MissiontriggerRoater::FarEnough(points, Vec3(80.0f, 0.0f, 0.0f), 70.0f));
    EXPECT_FALSE(MissiontriggerRoater::FarEnough(points, Vec3(79.99f, 0.0f, 0.0f), 70.0f));
    // The distance is three-dimensional.
    EXPECT_TRUE(MissiontriggerRoater::FarEnough(points, Vec3(10.0f, 70.0f, 0.0f), 70.0f));
}

TEST_F(MissionPortalsTest, AMissionClearsEveryPortalAndNoneComesBackUntilItEnds) {
    MissiontriggerRoater* roater = Roater(4);
    StepFrames(2);
    ASSERT_EQ(roater->liveCount(), 4);
    // Copied before the mission starts, because the spawner empties its own list. The handles let
    // the check below accept a portal that is either gone or merely inactive.
    std::vector<Ref<GameObject>> old = roater->activePoints;
    world->IsMissionOn = true;
    StepFrames(3);
    EXPECT_EQ(roater->liveCount(), 0);
    for (const Ref<GameObject>& portal : old)
        EXPECT_FALSE(portal && portal->activeInHierarchy());
    EXPECT_EQ(roater->pooledCount(), 4);
    world->IsMissionOn = false;
    StepFrames(2);
    EXPECT_EQ(roater->liveCount(), 4);
    // `built` counts constructions, not wakings, so it stays at 4 only if the second set came out
    // of the pool.
    EXPECT_EQ(roater->built(), 4u);  // the same four, woken again
}

// A portal as the city builds it: a trigger volume, its effect and the offer.
Prefab OfferPortal() {
    // The function runs on the root of each new portal. The effect is a child of its own, so
    // hiding it on entry leaves the volume and its trigger active to notice the player leaving.
    return Prefab{"OfferPortal", [](GameObject& root) {
                      auto* box = root.AddComponent<BoxCollider>();
                      box->SetSize(Vec3(4.0f));
                      box->SetTrigger(true);
                      GameObject* effect =
                          root.engine().CreateGameObject("Portal", &root.transform());
                      auto* trigger = root.AddComponent<MissionTrigger>();
                      trigger->portal = effect;
                      trigger->offer.Checkpooint = true;
                  }};
}

TEST_F(MissionPortalsTest, APortalWokenFromThePoolOffersItsMissionAgainLikeANewOne) {
    MissiontriggerRoater* roater = Roater(1, false);
    roater->spawnPrefabs.push_back(OfferPortal());
    StepFrames(2);
    ASSERT_EQ(roater->liveCount(), 1);
    GameObject* portal = roater->activePoints[0].Get();
    auto* trigger = portal->GetComponent<MissionTrigger>();
    // One full visit, used for the new portal and again for the woken one. The portal stands at
    // road height and its box reaches 2 m up, so a player 1 m above its centre is inside.
    const auto enterAndDecline = [&] {
        player->transform().SetPosition(portal->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        StepFrames(2);
        EXPECT_EQ(trigger->playerInside(), 1);
        EXPECT_FALSE(trigger->portal->activeSelf());
        EXPECT_TRUE(offer->activeSelf());
        EXPECT_FLOAT_EQ(timeScale(), 0.1f);
        EXPECT_EQ(screens->OpenWoldData.MissionStatmentText->text(),
                  trigger->offer.MissionStatement);
        // Turned down: the panel goes and the clock runs again.
        offer->SetActive(false);
        // The test does by hand what declining does. Without this, the second visit would find the
        // scale already at 0.1 and its check would pass even if no offer had been made.
        engine->SetTimeScale(1.0f);
    };
    enterAndDecline();

    // Driven off while still inside: the portal goes to the pool and wakes by the player.
    player->transform().SetPosition(portal->transform().position() + Vec3(400.0f, 1.0f, 0.0f));
    // The move puts the portal far outside the radius, so it is pooled and spawned again near the
    // player. With one live portal allowed and `built` still 1, it has to be the same object.
    StepFrames(2);
    ASSERT_EQ(roater->liveCount(), 1);
    ASSERT_EQ(roater->activePoints[0].Get(), portal);
    EXPECT_EQ(roater->built(), 1u);
    EXPECT_LE(glm::distance(portal->transform().position(), player->transform().position()),
              roater->spawnRadius + 1.0f);
    // The player was inside when the portal was taken away. A count left at 1 would make the next
    // entry 2, and the second visit expects exactly 1.
    EXPECT_EQ(trigger->playerInside(), 0);
    EXPECT_TRUE(trigger->portal->activeSelf());
    EXPECT_FLOAT_EQ(trigger->currentHeight(), 7.0f);
    EXPECT_THAT(MissionOffer::DefaultCheckpointTitles(),
                ::testing::Contains(trigger->offer.MissionStatement));
    enterAndDecline();
}

TEST_F(MissionPortalsTest,
       RotatingPortalsAroundADrivingPlayerBuildsNoneOnceEveryTemplateHasItsFew) {
    // At y = 8 the player's box starts at 7.5, above the volumes' tops at 2, yet the 10 m ray
    // still reaches the road at 0. A much higher player would get no portals at all.
    MissiontriggerRoater* roater = Roater(3, false);
    roater->spawnPrefabs.push_back(OfferPortal());
    roater->spawnPrefabs.push_back(OfferPortal());
    // Over the volumes (a bridge above them), so no offer is made: only the rotation counts.
    player->transform().SetPosition(Vec3(0.0f, 8.0f, 0.0f));
    // Each step covers 60 m, so portals soon fall out of range behind the player. Past x = 400 the
    // player goes back to -400, which keeps it over the road: from there, 14 steps lead to 440 and
    // the next return.
    const auto driveOn = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            player->transform().SetPosition(player->transform().position() +
                                            Vec3(60.0f, 0.0f, 0.0f));
            StepFrame(0.02);
            if (player->transform().position().x > 400.0f)
                player->transform().SetPosition(Vec3(-400.0f, 8.0f, 0.0f));
        }
    };
    driveOn(200);  // every template has its few
    // Taken only after the warm-up, since building is expected while the pool fills. From here on,
    // each portal spawned must be a reused one.
    const uint64_t built = roater->built();
    const int live = roater->liveCount();
    driveOn(100);
    EXPECT_EQ(roater->built(), built);
    EXPECT_EQ(roater->liveCount(), live);
    EXPECT_GT(roater->pooledCount(), 0);
}

TEST_F(MissionPortalsTest,
       EnteringOffersAtATenthWithTheDrawnTitleAndPrizeAndLeavingShowsThePortal) {
    GameObject* volume = Volume(Vec3(20.0f, 1.0f, 0.0f));
    // Inactive while the parts are added, so that the trigger wakes with its offer complete. Its
    // title is drawn on waking and depends on the offer's kind, which is why it can be checked
    // before the player has entered.
    volume->SetActive(false);
    GameObject* effect = Create("PortalEffect", &volume->transform());
    auto* trigger = volume->AddComponent<MissionTrigger>();
    trigger->portal = effect;
    trigger->offer.LapTime = true;
    trigger->offer.Checkpooint = true;  // both: a checkpoint title
    trigger->offer.MyGivenReward = {1234567};
    volume->SetActive(true);
    StepFrame();
    const auto& titles = MissionOffer::DefaultCheckpointTitles();
    EXPECT_THAT(titles, ::testing::Contains(trigger->offer.MissionStatement));
    EXPECT_TRUE(effect->activeSelf());

    player->transform().SetPosition(Vec3(20.0f, 1.0f, 0.0f));
    StepFrames(2);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);
    EXPECT_TRUE(world->Checkpooint);
    EXPECT_TRUE(world->LapTime);
    EXPECT_EQ(screens->OpenWoldData.CashText->text(), "Price = $1234567");
    EXPECT_EQ(screens->OpenWoldData.MissionStatmentText->text(), trigger->offer.MissionStatement);

    player->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    // The offer still holds the clock at a tenth, so half a second of play is 0.05 s of game time.
    // A couple of frames would be too short to count on a physics step that reports the exit.
    RunFor(0.5);  // a physics step at a tenth
    EXPECT_TRUE(effect->activeSelf());
}

TEST_F(MissionPortalsTest, APlainVolumeDrawsItsTitleOnEntryAndNothingIsOfferedDuringAMission) {
    GameObject* volume = Volume(Vec3(0.0f, 1.0f, 30.0f));
    auto* check = volume->AddComponent<MissionCheck>();
    check->offer.LapTime = true;
    StepFrame();
    EXPECT_EQ(check->offer.MissionStatement, "");

    world->IsMissionOn = true;
    // The volume offers a lap-time mission, so writing its own kind would turn this flag off.
    // Setting it beforehand makes such an overwrite visible.
    world->Checkpooint = true;
    player->transform().SetPosition(Vec3(0.0f, 1.0f, 30.0f));
    StepFrames(2);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_TRUE(world->Checkpooint);  // the running mission's kind stands
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    world->IsMissionOn = false;
    // The player has to leave and come back: the offer is made on entry, and the mission's end
    // alone brings no new entry for a player already inside.
    player->transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    StepFrames(2);
    player->transform().SetPosition(Vec3(0.0f, 1.0f, 30.0f));
    StepFrames(2);
    EXPECT_TRUE(offer->activeSelf());
    EXPECT_FALSE(world->Checkpooint);
    EXPECT_TRUE(world->LapTime);
    EXPECT_THAT(MissionOffer::DefaultMissionTitles(),
                ::testing::Contains(check->offer.MissionStatement));
}

TEST_F(MissionPortalsTest, TheOfferCountdownAcceptsAfterTenSeventhsOfGameTimeAtATenth) {
    offer->SetActive(false);
    // Added while the panel is inactive, so the countdown doesn't run until the offer shows the
    // panel.
    offer->AddComponent<CounDownFormission>();
    GameObject* volume = Volume(Vec3(20.0f, 1.0f, 0.0f));
    volume->AddComponent<MissionCheck>()->offer.Checkpooint = true;
    StepFrame();
    player->transform().SetPosition(Vec3(20.0f, 1.0f, 0.0f));
    StepFrame();
    ASSERT_TRUE(offer->activeSelf());
    ASSERT_FLOAT_EQ(timeScale(), 0.1f);
    // 10 / 7 s of game time is 14.3 s of play at a tenth.
    RunFor(14.0, 0.05);
    EXPECT_TRUE(offer->activeSelf());
    // The two waits bracket the end: 14.0 s of play is 1.40 s of game time, just short of 10 / 7 =
    // 1.43, and 14.5 s is 1.45, just past it.
    RunFor(0.5, 0.05);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

// The activators look once every 3 s of game time; at exactly the distance the object goes.
TEST_F(MissionPortalsTest, ActivatorsLookEveryThreeSecondsAndSwitchAtTheDistance) {
    GameObject* holder = Create("Holder");
    GameObject* mission = Create("Mission", &holder->transform());
    mission->SetActive(false);
    // The activator sits on the parent, not on the object it switches, so it goes on running while
    // the mission is inactive.
    auto* activator = holder->AddComponent<MissionActivatorw>();
    activator->Mission = mission;
    activator->Player = &player->transform();
    activator->DistanceToShowMission = 10.0f;
    player->transform().SetPosition(Vec3(5.0f, 0.0f, 0.0f));
    RunFor(2.9, 0.1);
    EXPECT_FALSE(mission->activeSelf());
    EXPECT_EQ(activator->checks(), 0);
    RunFor(0.2, 0.1);
    EXPECT_TRUE(mission->activeSelf());
    EXPECT_EQ(activator->checks(), 1);
    player->transform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    // The player is already at the limit, but the mission stays until the next look: 5.9 s have
    // passed here, and the further 0.3 s takes it past the 6 s mark.
    RunFor(2.8, 0.1);
    EXPECT_TRUE(mission->activeSelf());
    RunFor(0.3, 0.1);
    EXPECT_FALSE(mission->activeSelf());

    // At a tenth of the speed the next look is 30 s of play away.
    player->transform().SetPosition(Vec3(0.0f));
    engine->SetTimeScale(0.1f);
    RunFor(29.0, 0.1);
    EXPECT_FALSE(mission->activeSelf());
    RunFor(1.5, 0.1);
    EXPECT_TRUE(mission->activeSelf());
}

TEST_F(MissionPortalsTest, InTheHelicopterOnlyTheStrictActivatorSkipsItsLook) {
    GameObject* managers = Create("GameManager");
    managers->SetActive(false);
    GameManager* manager = managers->AddComponent<GameManager>();
    manager->TPSPlayer = player;
    managers->SetActive(true);
    GameObject* heli = Create("Heli");
    manager->CurrentCar = heli;
    manager->TpsStatus = PlayerStatus::Heli;
    struct Case {
        ProximityActivator* activator;
        GameObject* target;
        bool looks;
    };
    std::vector<Case> cases;
    // The activators keep their target in differently named fields, so the field comes in by
    // reference, and the cases share the base type. Targets start inactive: one that ends up
    // active proves a look was made.
    auto add = [&](auto* activator, Ref<GameObject>& field, bool looks) {
        GameObject* target = Create("Target", &activator->transform());
        target->SetActive(false);
        field = target;
        activator->DistanceToShowMission = 10.0f;
        cases.push_back({activator, target, looks});
    };
    auto* strict = Create("A")->AddComponent<MissionActivator>();
    add(strict, strict->Mission, false);
    auto* any = Create("B")->AddComponent<MissionActivatorw>();
    add(any, any->Mission, true);
    auto* target = Create("C")->AddComponent<TargetHandler>();
    add(target, target->Gangster, true);
    RunFor(3.1, 0.1);
    for (const Case& c : cases) {
        EXPECT_EQ(c.target->activeSelf(), c.looks) << c.activator->gameObject().name();
        // The timer runs down from about 3 s, so shortly after a reset it is still near 3. Without
        // the reset it would be around zero by now.
        EXPECT_GT(c.activator->timeCheck, 2.5f);  // the timer was reset either way
        if (c.looks) {
            // The test never sets `Player`: the look itself takes it from the manager, and in the
            // helicopter that is the current vehicle, not the player on foot.
            EXPECT_EQ(c.activator->Player.Get(), &heli->transform());
        }
    }
}

TEST_F(MissionPortalsTest, TheAuthoringAidTakesTheFirstChildAndNamesTheObjectAfterIt) {
    GameObject* a = Create("A");
    GameObject* child = Create("Gate", &a->transform());
    auto* handler = a->AddComponent<TargetHandler>();
    // The flag works as a request: the call clears it once the child is taken. The child is also
    // hidden, ready for the activator to show, and the suffix of the new name depends on the
    // activator's type.
    handler->GetChild = true;
    handler->TakeFirstChild();
    EXPECT_FALSE(handler->GetChild);
    EXPECT_EQ(handler->Gangster.Get(), child);
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(a->name(), "Gate_CurrentTarget");
    GameObject* b = Create("B");
    Create("Ramp", &b->transform());
    auto* activator = b->AddComponent<MissionActivator>();
    activator->GetChild = true;
    activator->TakeFirstChild();
    EXPECT_EQ(b->name(), "Ramp_Mission");
}

TEST_F(MissionPortalsTest, EveryFinishVolumeTheCarEntersCompletesTheLevel) {
    GameObject* complete = Create("Complete", &screens->transform());
    complete->SetActive(false);
    screens->Complete = complete;
    GameObject* car = Create("Car");
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    car->AddComponent<BoxCollider>()->SetSize(Vec3(2.0f));
    car->AddComponent<TriggerManager>();
    car->transform().SetPosition(Vec3(-50.0f, 1.0f, 0.0f));
    GameObject* finish = Volume(Vec3(-50.0f, 1.0f, 40.0f));
    finish->SetTag("Finish");
    StepFrame();
    for (int lap = 0; lap < 2; ++lap) {
        // Hidden again at the start of each lap, so the second lap passes only if its own entry
        // shows the panel. The drive back out at the end of the lap is what makes that a new
        // entry.
        complete->SetActive(false);
        car->transform().SetPosition(Vec3(-50.0f, 1.0f, 40.0f));
        StepFrames(2);
        EXPECT_TRUE(complete->activeSelf()) << "lap " << lap;
        car->transform().SetPosition(Vec3(-50.0f, 1.0f, 0.0f));
        StepFrames(2);
    }
}

}  // namespace
}  // namespace citydrive
