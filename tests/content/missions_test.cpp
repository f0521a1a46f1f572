// The open world's missions in the real gameplay scene: acceptance and its rotation, the
// placement at the start, the gates in order, the end by the last gate or by the clock, the
// continue, the fail volume, the paying panels, the second district's entry and the
// challenge level's objectives.

#include "content/GameplayWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/LevelProperties.h"
#include "game/gameplay/Maps.h"
#include "game/gameplay/MissionEndScreens.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/MissionVolumes.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/traffic/TrafficSpawner.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

class Missions : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::testing::EngineFixture::SetUp();
        engine::log::SetEnabled(false);
        PrefsManager::Setcutseen(1);  // the intro seen: play starts at once
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        world = BuildGameplayWorld(*engine);
        StepFrame();
        open = OpenWorldManager::Instance.Get();
        screens = UiManagerObject_ZQ::instance.Get();
        manager = GameManager::Instance.Get();
        car = world.vehicles.car.Get();
    }

    // Into the player's car, as its get-in button does.
    void GetIn() {
        manager->CurrentCar = car;
        manager->GetInVehicle();
        RunFor(1.0);
        ASSERT_EQ(manager->TpsStatus, PlayerStatus::CarDriving);
    }

    // What the mission loading bar does when full, after a portal offered `checkpoint` or a lap.
    void Accept(bool checkpoint = true) {
        open->Checkpooint = checkpoint;
        open->LapTime = !checkpoint;
        open->IsMissionOn = true;
        open->AcceptMission();
        RunFor(2.2);  // both fades
    }

    // The car put through a volume and out again, as driving through it does.
    void DriveThrough(const engine::Transform& at) {
        car->transform().SetPositionAndRotation(at.position() + Vec3(0.0f, 0.5f, 0.0f),
                                                at.rotation());
        StepFrames(3);
        car->transform().SetPosition(at.position() + Vec3(0.0f, 0.5f, 30.0f));
        StepFrames(3);
    }

    CheckpointController& Chain() {
        return *open->CurrentMissionProperties->GetComponentInChildren<CheckpointController>(true);
    }
    size_t Events(const char* name) {
        return kit::analytics::AnalyticsServices::Of(*engine).sink().CountOf(name);
    }

    GameplayWorldObjects world;
    OpenWorldManager* open = nullptr;
    UiManagerObject_ZQ* screens = nullptr;
    GameManager* manager = nullptr;
    GameObject* car = nullptr;
};

TEST_F(Missions, TheRotationStartsAgainPastTheLastMissionAndAnEmptyListAlwaysReadsZero) {
    GetIn();
    const int count = static_cast<int>(open->CheckPointMission.size());
    ASSERT_GE(count, 8);
    struct Case {
        int saved, started, after;
    } cases[] = {{0, 0, 0}, {count - 1, count - 1, count - 1}, {count, 0, 0}, {count + 5, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        PrefsManager::SetCheckPointMission(c.saved);
        Accept();
        EXPECT_EQ(PrefsManager::GetCheckPointMission(), c.after);
        EXPECT_EQ(open->CurrentMissionProperties.Get(), open->CheckPointMission[c.started].Get());
        EXPECT_TRUE(open->CurrentMissionProperties->gameObject().activeSelf());
        // Only the one accepted is shown.
        int shown = 0;
        for (const auto& mission : open->CheckPointMission)
            shown += mission->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
    }
    // With no checkpoint missions at all, every acceptance writes 0 again.
    open->CheckPointMission.clear();
    for (int saved : {0, 3}) {
        PrefsManager::SetCheckPointMission(saved);
        Accept();
        EXPECT_EQ(PrefsManager::GetCheckPointMission(), 0);
    }
}

TEST_F(Missions, TheStartPlacesTheVehicleOnlyWhenTheMissionSaysSo) {
    GetIn();
    ZQ_OpenWorldLevelProperties& first = *open->CheckPointMission[0];
    Accept();
    EXPECT_LT(glm::distance(car->transform().position(), first.PlayerPosition->position()), 0.5f);
    EXPECT_LT(glm::length(car->GetComponent<engine::Rigidbody>()->velocity()), 0.5f);

    open->CurrentMissionProperties->gameObject().SetActive(false);
    ZQ_OpenWorldLevelProperties& second = *open->CheckPointMission[1];
    second.CheckSetposition = false;
    PrefsManager::SetCheckPointMission(1);
    const Vec3 before = car->transform().position();
    Accept();
    EXPECT_EQ(open->CurrentMissionProperties.Get(), &second);
    EXPECT_LT(glm::distance(car->transform().position(), before), 0.5f);
}

TEST_F(Missions, TheFarClipByMemoryAtItsThresholds) {
    struct Case {
        int memory;
        float clip;
    } cases[] = {{800, 100.0f},  {1200, 100.0f}, {1201, 150.0f}, {2500, 150.0f},
                 {2501, 200.0f}, {3500, 200.0f}, {3501, 250.0f}, {8000, 250.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(OpenWorldManager::FarClipForMemory(c.memory), c.clip) << c.memory;
}

TEST_F(Missions, GatesCountOnlyInOrderAndTheLastFinishesTheMissionWithItsPay) {
    GetIn();
    Accept();
    CheckpointController& chain = Chain();
    const auto& gates = chain.CheckpointsList;
    ASSERT_EQ(gates.size(), 8u);
    EXPECT_EQ(screens->OpenWoldData.displayText->text(), "CECK = 0/8");
    EXPECT_TRUE(screens->OpenWoldData.CheckPointBar->activeSelf());
    // Only the current gate stands; the route line leads to it.
    EXPECT_TRUE(gates[0]->gameObject().activeSelf());
    EXPECT_FALSE(gates[1]->gameObject().activeSelf());
    EXPECT_EQ(chain.CurrentTarget(), &gates[0]->MapTarget());
    EXPECT_EQ(manager->DefultmapPath->Target.Get(), &gates[0]->MapTarget());

    // Through the second gate first (where it stands, though hidden): nothing counts.
    DriveThrough(gates[1]->transform());
    EXPECT_EQ(chain.checkpointId(), 0);
    DriveThrough(gates[0]->transform());
    EXPECT_EQ(chain.checkpointId(), 1);
    // The same gate again finds nobody listening.
    DriveThrough(gates[0]->transform());
    EXPECT_EQ(chain.checkpointId(), 1);
    EXPECT_EQ(screens->OpenWoldData.displayText->text(), "CECK = 1/8");

    PrefsManager::SetCoinsValue(100);
    for (size_t i = 1; i < gates.size(); ++i)
        DriveThrough(gates[i]->transform());
    EXPECT_EQ(chain.checkpointId(), 8);
    EXPECT_EQ(chain.currentCheckpoint(), nullptr);
    // 1 s to the finish, 3 s to Complte, 2 s to the panel.
    RunFor(5.5);
    EXPECT_FALSE(screens->OpenWoldData.MissionComplete->activeSelf());
    RunFor(1.0);
    EXPECT_TRUE(screens->OpenWoldData.MissionComplete->activeSelf());
    EXPECT_FALSE(screens->OpenWoldData.Wasted->activeSelf());
    // Paid 1000 by the panel (and any coins the teleported car swept up on the way).
    EXPECT_GE(Wallet::Of(*engine).coins(), 1100);
    EXPECT_LT(Wallet::Of(*engine).coins(), 1200);
    EXPECT_EQ(
        screens->OpenWoldData.MissionComplete->GetComponent<VctroyScript>()->TimeReward->text(),
        "1000");
    EXPECT_FALSE(open->CurrentMissionProperties->gameObject().activeSelf());

    // Continue: the next mission in rotation, the flags cleared, the route line hidden.
    screens->Continue();
    StepFrame();
    EXPECT_EQ(PrefsManager::GetCheckPointMission(), 1);
    EXPECT_EQ(PrefsManager::GetLapMission(), 0);
    EXPECT_FALSE(open->IsMissionOn);
    EXPECT_FALSE(open->Checkpooint);
    EXPECT_FALSE(open->LapTime);
    EXPECT_FALSE(screens->OpenWoldData.MissionComplete->activeSelf());
    EXPECT_FALSE(manager->DefultmapPath->line->activeSelf());
}

TEST_F(Missions, TheClockRunningOutShowsWastedAndPaysNothingAndTheTrafficComesBack) {
    GetIn();
    open->CheckPointMission[0]->Times = 3.0f;
    PrefsManager::SetCoinsValue(100);
    Accept();
    auto* spawner = manager->TrafficSpawn->GetComponent<kit::TrafficSpawner>();
    GameObject* traffic = spawner ? spawner->carGroup() : nullptr;
    if (traffic) {
        EXPECT_FALSE(traffic->activeSelf());
    }
    RunFor(5.0);  // past the time, and the 2 s to the panel
    EXPECT_TRUE(screens->OpenWoldData.Wasted->activeSelf());
    EXPECT_FALSE(screens->OpenWoldData.MissionComplete->activeSelf());
    EXPECT_EQ(Wallet::Of(*engine).coins(), 100);
    EXPECT_FALSE(open->CurrentMissionProperties->gameObject().activeSelf());
    if (traffic) {
        EXPECT_TRUE(traffic->activeSelf());
    }
    // The wasted panel's continue moves on to the next mission too.
    screens->Continue();
    StepFrame();
    EXPECT_EQ(PrefsManager::GetCheckPointMission(), 1);
    EXPECT_FALSE(open->IsMissionOn);
    EXPECT_FALSE(screens->OpenWoldData.Wasted->activeSelf());
}

TEST_F(Missions, ALapRunsItsRouteThenItsFinish) {
    GetIn();
    Accept(false);
    ASSERT_EQ(open->CurrentMissionProperties.Get(), open->LapMission[0].Get());
    CheckpointController& route = Chain();
    GameObject* finish = route.Finish.Get();
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->activeSelf());
    for (const auto& marker : route.CheckpointsList)
        DriveThrough(marker->transform());
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_EQ(route.CurrentTarget(), &finish->transform());
    EXPECT_EQ(manager->DefultmapPath->Target.Get(), &finish->transform());
    // The finish itself hands over to the finishing shot (which then ends the mission).
    EXPECT_FALSE(screens->OpenWoldData.MissionComplete->activeSelf());
}

TEST_F(Missions, AFailVolumePutsTheCarBackAtTheMissionStartOrUprightWhereItIs) {
    GetIn();
    GameObject* fail = engine->CreateGameObject("TestFail");
    auto* box = fail->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(6.0f));
    box->SetTrigger(true);
    fail->AddComponent<ForFail>();
    fail->transform().SetPosition(Vec3(-100.0f, 2.0f, -1.75f));
    StepFrame();
    // Outside a mission: set back on its wheels where it is.
    car->transform().SetPositionAndRotation(Vec3(-100.0f, 1.0f, -1.75f),
                                            engine::math::Euler(0.0f, 90.0f, 170.0f));
    StepFrames(3);
    EXPECT_LT(glm::distance(car->transform().position(), Vec3(-100.0f, 1.0f, -1.75f)), 4.0f);
    EXPECT_GT(car->transform().up().y, 0.9f);
    car->transform().SetPosition(Vec3(-100.0f, 1.0f, 40.0f));
    StepFrames(3);
    // During a mission: back at its start.
    Accept();
    const Vec3 start = open->CurrentMissionProperties->PlayerPosition->position();
    car->transform().SetPosition(Vec3(-100.0f, 1.0f, -1.75f));
    StepFrames(3);
    EXPECT_LT(glm::distance(car->transform().position(), start), 1.0f);
}

TEST_F(Missions, TheVictoryPanelPaysOnEveryOpeningAndOnceMoreAfterItsVideo) {
    PrefsManager::SetCoinsValue(100);
    GameObject* panel = screens->VictoryPanel.Get();
    auto* victory = panel->GetComponent<VctroyScript>();
    ASSERT_NE(victory, nullptr);
    panel->SetActive(true);
    StepFrame();
    EXPECT_EQ(Wallet::Of(*engine).coins(), 1100);
    EXPECT_EQ(victory->TimeReward->text(), "1000");
    EXPECT_EQ(victory->TotalCash->text(), "1100");
    victory->DoubleReward();
    EXPECT_EQ(Wallet::Of(*engine).coins(), 2100);
    EXPECT_EQ(victory->TimeReward->text(), "2000");
    EXPECT_FALSE(victory->DoubleRewardBtn->activeSelf());
    AdvanceRealTime(0.06);
    StepFrame();
    EXPECT_EQ(screens->CoinBarText->text(), "2100");
    panel->SetActive(false);
    panel->SetActive(true);
    StepFrame();
    EXPECT_EQ(Wallet::Of(*engine).coins(), 3100);
}

TEST_F(Missions, EnteringTheSecondDistrictTwiceReportsTwice) {
    GetIn();
    GameObject* gate = engine->Find("Missions/EnterInSecondCity");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(Events("Player_Enter_In_Second_City"), 0u);
    DriveThrough(gate->transform());
    EXPECT_EQ(Events("Player_Enter_In_Second_City"), 1u);
    DriveThrough(gate->transform());
    EXPECT_EQ(Events("Player_Enter_In_Second_City"), 2u);
}

TEST_F(Missions, TheLastObjectiveCompletesTheLevelAndNoneBefore) {
    GameObject* holder = engine->CreateGameObject("Level");
    holder->SetActive(false);
    auto* level = holder->AddComponent<LevelProperties>();
    std::vector<GameObject*> objectives;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = engine->CreateGameObject("Objective" + std::to_string(i));
        o->SetActive(false);
        objectives.push_back(o);
        level->LevelObjective.push_back(o);
    }
    holder->SetActive(true);
    EXPECT_TRUE(objectives[0]->activeSelf());
    for (int i = 0; i < 2; ++i) {
        level->Nextobjective();
        EXPECT_FALSE(screens->Complete->activeSelf()) << i;
    }
    EXPECT_TRUE(objectives[2]->activeSelf());
    level->Nextobjective();
    EXPECT_TRUE(screens->Complete->activeSelf());
}

// A fresh installation: the intro plays once on the first visit, with the car camera's far
// clip short, and its end marks it seen and gives the far clip back by the device's memory.
class FirstVisit : public engine::testing::EngineFixture {};

TEST_F(FirstVisit, TheIntroPlaysOnceAndItsEndMarksItSeen) {
    engine::log::SetEnabled(false);
    engine->application().device.memoryMB = 3000;
    ASSERT_EQ(PrefsManager::Getcutseen(), 0);
    const GameplayWorldObjects world = BuildGameplayWorld(*engine);
    StepFrames(2);
    OpenWorldManager* open = OpenWorldManager::Instance.Get();
    ASSERT_TRUE(open && open->isCutScene);
    engine::Camera* carCamera =
        LevelManager_ZQ::instace->VehicleCameraOld->GetComponentInChildren<engine::Camera>(true);
    EXPECT_TRUE(world.intro.timeline->activeSelf());
    EXPECT_TRUE(open->Director->playing());
    EXPECT_EQ(carCamera->farClipPlane, OpenWorldManager::kIntroFarClip);
    EXPECT_EQ(PrefsManager::Getcutseen(), 0);
    RunFor(open->Director->duration());
    EXPECT_FALSE(world.intro.timeline->activeSelf());
    EXPECT_EQ(PrefsManager::Getcutseen(), 1);
    EXPECT_EQ(carCamera->farClipPlane, 200.0f);
}

// A first visit to a challenge level: the level's objective panel stops the clock at once,
// so the intro would hang on its opening black; it waits, unseen, for the open world.
TEST_F(FirstVisit, AChallengeLevelLeavesTheIntroForTheOpenWorld) {
    engine::log::SetEnabled(false);
    PrefsManager::SetGameMode("challange");
    PrefsManager::SetLevelMode(0);
    PrefsManager::SetCurrentLevel(1);
    const GameplayWorldObjects world = BuildGameplayWorld(*engine);
    StepFrames(2);
    OpenWorldManager* open = OpenWorldManager::Instance.Get();
    ASSERT_TRUE(open && open->isCutScene);
    EXPECT_FALSE(world.intro.timeline->activeSelf());
    EXPECT_FALSE(open->Director->playing());
    EXPECT_NE(
        LevelManager_ZQ::instace->VehicleCameraOld->GetComponentInChildren<engine::Camera>(true)
            ->farClipPlane,
        OpenWorldManager::kIntroFarClip);
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    ASSERT_NE(screens, nullptr);
    EXPECT_TRUE(screens->ObjectivePannel->activeInHierarchy());
    RunFor(30.0);
    EXPECT_EQ(PrefsManager::Getcutseen(), 0);
}

// Seen once, it does not play again.
TEST_F(Missions, TheIntroSeenDoesNotPlayAgain) {
    EXPECT_FALSE(world.intro.timeline->activeSelf());
    EXPECT_FALSE(open->Director->playing());
}

}  // namespace
}  // namespace citydrive::content
