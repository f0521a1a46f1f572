/*
 * Pays out rewarded videos without showing one: a test writes a code into the static
 * Data_ZQ::AdType, calls Data_ZQ::RewardedAdWatched, then reads the balance, the scene objects and
 * the recorded ad events. The first fixture holds little more than the dispatch object and so
 * shows what a code does when its target is absent. The second starts from the player-modes scene,
 * where the car, its tank and the coin bar can react. AdType outlives the engine of a single test,
 * so both fixtures put it back to 0 on teardown.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/core/GameConstant.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/menus/PlayerSelectionZQ.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "tests/game/PlayerModesFixture.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace citydrive {
namespace {

using namespace engine;

kit::analytics::AnalyticsSink& SinkOf(Engine& engine) {
    return kit::analytics::AnalyticsServices::Of(engine).sink();
}

// Events of other kinds in the sink are dropped and the recorded order is kept, so a test can
// compare the result with an exact list.
std::vector<std::string> AdEvents(Engine& engine) {
    std::vector<std::string> names;
    for (const auto& event : SinkOf(engine).Events())
        if (event.kind == "ad")
            names.push_back(event.name);
    return names;
}

// The dispatch alone: no screens, no game manager, no car controls in the scene.
class RewardDispatchTest : public engine::testing::EngineFixture {
  protected:
    // Analytics is initialized before a test pays anything, because the tests read the reports
    // back from the sink. The 1000 coins are the base of the later sums, such as 1000 + 200 = 1200
    // for code 22.
    RewardDispatchTest() {
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        Create("Data")->AddComponent<Data_ZQ>();
        PrefsManager::SetCoinsValue(1000);
    }
    // The base teardown runs first; without the reset the last code would still be pending when
    // the next test starts.
    void TearDown() override {
        EngineFixture::TearDown();
        Data_ZQ::AdType = 0;
    }
    void Pay(int code) {
        Data_ZQ::AdType = code;
        Data_ZQ::RewardedAdWatched();
    }
};

struct RowCase {
    int code;
    int coins;          // added to the balance
    const char* event;  // the reward report
};

// Coins pile up from row to row, so each row is measured against the balance read just before it:
// code 0 takes 1000 to 1500, then code 2 takes 1500 to 2500.
TEST_F(RewardDispatchTest, EachRowGrantsWhatItCanAndReportsItsPlacement) {
    const RowCase rows[] = {
        {0, 500, "RewardReceived:RewardedVideo:Admob:Get_500_Coins"},
        {2, 1000, "RewardReceived:RewardedVideo:Admob:Get_1000_Coins_Type_2"},
        // With no result screen shown there is nothing to double: only the report.
        {3, 0, "RewardReceived:RewardedVideo:Admob:DoubleReward"},
        {4, 0, "RewardReceived:RewardedVideo:Admob:FullTTank_with_Video"},
        {8, 0, "RewardReceived:RewardedVideo:Admob:GetInForBiCycleWithVideo"},
        {9, 0, "RewardReceived:RewardedVideo:Admob:GetInBikeWithVideo"},
        {10, 0, "RewardReceived:RewardedVideo:Admob:GetInHeliWithVideo"},
        {15, 0, "RewardReceived:RewardedVideo:Admob:Fill_Nos_With_Video"},
        {16, 500, "RewardReceived:RewardedVideo:Admob:Cash_500"},
        // The wheel's: two saved spins for the wheel off screen; a doubling with no wheel
        // pays nothing but is reported.
        {17, 0, "RewardReceived:RewardedVideo:Admob:Add_2Spin_"},
        {19, 0, "RewardReceived:RewardedVideo:Admob:Spin_Double_Reward"},
        // The screens' rewards still pay their coins without the screens.
        {20, 100, "RewardReceived:RewardedVideo:Admob:Gameplay_2x_Reward"},
        {21, 150, "RewardReceived:RewardedVideo:Admob:Gameplay_3x_Reward"},
        {22, 200, "RewardReceived:RewardedVideo:Admob:Gameplay_4x_Reward"},
        {23, 250, "RewardReceived:RewardedVideo:Admob:Gameplay_5x_Reward"},
        {24, 300, "RewardReceived:RewardedVideo:Admob:Gameplay_6x_Reward"},
        // The phone's orders deliver by their own callback: only the report.
        {25, 0, "RewardReceived:RewardedVideo:Admob:Get_Car_OnVideo_By_Mobile"},
        {26, 0, "RewardReceived:RewardedVideo:Admob:Get_BiCycle_OnVideo_By_Mobile"},
        {27, 0, "RewardReceived:RewardedVideo:Admob:Get_Bike_OnVideo_By_Mobile"},
        {28, 0, "RewardReceived:RewardedVideo:Admob:Get_Heli_OnVideo_By_Mobile"},
        {31, 0, "RewardReceived:RewardedVideo:Max:GetIn_Car_on_Video"},
        {32, 0, "RewardReceived:RewardedVideo:Max:GetIn_Bike_on_Video"},
        {33, 0, "RewardReceived:RewardedVideo:Max:GetIn_BiCycle_on_Video"},
        {34, 0, "RewardReceived:RewardedVideo:Max:GetIn_Heli_on_Video"},
    };
    for (const RowCase& row : rows) {
        SCOPED_TRACE(row.code);
        // Cleared per row because the comparison below is with a list of exactly one event; a
        // leftover or a duplicate report fails it.
        SinkOf(*engine).ClearRecorded();
        const int before = PrefsManager::GetCoinsValue();
        Pay(row.code);
        EXPECT_EQ(PrefsManager::GetCoinsValue(), before + row.coins);
        EXPECT_EQ(AdEvents(*engine), std::vector<std::string>{row.event});
    }
}

// The sink is not cleared between codes and the balance is compared with a fixed 1000, so one
// stray payment or report also fails the codes after it.
TEST_F(RewardDispatchTest, CodesWithoutARowOnlyLog) {
    // 1 and 5 find no coin wheel and no selection screen here; the others never pay.
    for (int code : {1, 5, 7, 11, 12, 13, 18, 29, 35, 99, -1}) {
        SCOPED_TRACE(code);
        // Without this the line logged for the previous code would satisfy the check for the
        // current one.
        log::ClearCaptured();
        Pay(code);
        EXPECT_TRUE(log::Contains("Reward Received"));
        EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000);
        EXPECT_TRUE(AdEvents(*engine).empty());
    }
}

// Code 20 is overwritten before the payment, so only the 200 coins of code 22 arrive; paying both
// would give 1300.
TEST_F(RewardDispatchTest, TheLastCodeWrittenIsTheOnePaid) {
    Data_ZQ::AdType = 20;
    Data_ZQ::AdType = 22;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1200);
    Data_ZQ::RewardedAdWatched();  // never cleared: a second payment pays it again
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1400);
}

// The count goes from 0 to 2, and OnPanelAppear must fire exactly once per refill.
TEST_F(RewardDispatchTest, NitroRefillRestoresTheSavedRefillsAndLetsThePedalsGo) {
    PrefsManager::SetNosCounter(0);
    int panels = 0;
    GameObject* listener = Create("Listener");
    UiManagerObject_ZQ::OnPanelAppear.AddListener([&] { ++panels; }, listener);
    Pay(15);
    EXPECT_EQ(PrefsManager::GetNosCounter(), 2);
    EXPECT_EQ(panels, 1);
}

TEST_F(RewardDispatchTest, TheSelectionCashRewardClosesTheNotEnoughCoinsPopup) {
    GameObject* screen = Create("Selection");
    // The screen stays inactive until notCash is set, so that the selection is activated with its
    // popup already in place.
    screen->SetActive(false);
    auto* selection = screen->AddComponent<PlayerSelectionZQ>();
    selection->notCash = Create("NotCash", &screen->transform());
    screen->SetActive(true);
    Pay(16);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1500);
    EXPECT_FALSE(selection->notCash->activeSelf());
}

TEST_F(RewardDispatchTest, ThePendingCodeSurvivesASceneLoad) {
    // The next scene builds nothing, so a Data_ZQ::Instance found after the load can only be the
    // object created by the fixture. Code 21 then pays 1000 + 150.
    engine->sceneRegistry().Add("Next", [](Engine&) {});
    Data_ZQ::AdType = 21;
    engine->LoadSceneNow("Next");
    ASSERT_TRUE(Data_ZQ::Instance);
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1150);
}

TEST_F(RewardDispatchTest, WithoutTheDispatchObjectNothingIsPaid) {
    engine->Destroy(&Data_ZQ::Instance->gameObject());
    // A frame passes so that the payment comes after the destroyed object is gone.
    StepFrame();
    Pay(0);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 1000);
}

// The texts are written out here, so editing a constant fails this test even where the code using
// it still compiles.
TEST(GameConstantTest, TagsAndTheDefaultLayer) {
    EXPECT_EQ(GameConstant::Tag_Player, "Player");
    EXPECT_EQ(GameConstant::Tag_AiTrafficCar, "TrafficCar");
    EXPECT_EQ(GameConstant::Tag_CallManager, "Call");
    EXPECT_EQ(GameConstant::Tag_ScrrenShot, "SS");
    EXPECT_EQ(GameConstant::Layer_Default, 0);
}

// ---- With the targets in the scene -------------------------------------------------------------

class RewardTargetsTest : public testing::PlayerModesFixture {
  protected:
    RewardTargetsTest() { Create("Data")->AddComponent<Data_ZQ>(); }
    void TearDown() override {
        PlayerModesFixture::TearDown();
        Data_ZQ::AdType = 0;
    }
    void Pay(int code) {
        Data_ZQ::AdType = code;
        Data_ZQ::RewardedAdWatched();
    }
};

// In the bare scene code 31 only reports. Here the player stands at the car, so the same code must
// also start the drive; the short wait lets the entry finish before the status is read.
TEST_F(RewardTargetsTest, EnteringByVideoGetsThePlayerIntoTheVehicleInReach) {
    WalkInto(*car);
    Pay(31);
    Wait(0.2);
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::CarDriving);
    EXPECT_EQ(SinkOf(*engine).CountOf("RewardReceived:RewardedVideo:Max:GetIn_Car_on_Video"), 1u);
}

// The text is read with no frame in between, so the bar has to follow the payment at once: 40 +
// 300 = 340.
TEST_F(RewardTargetsTest, ScreensRewardsRefreshTheCoinBar) {
    PrefsManager::SetCoinsValue(40);
    Pay(24);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 340);
    EXPECT_EQ(level->coinBar->GetComponentInChildren<Text>(true)->text(), "340");
}

// The tank starts at zero and is compared exactly, so a partial refill fails.
TEST_F(RewardTargetsTest, AFullTankByVideoRefillsTheCurrentCar) {
    WalkInto(*car);
    auto* controller = car->GetComponent<kit::CarController>();
    controller->fuel = 0.0f;
    Pay(4);
    EXPECT_EQ(controller->fuel, controller->fuelCapacity);
}

}  // namespace
}  // namespace citydrive
