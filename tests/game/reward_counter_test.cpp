/*
 * Checks the result screen's payout and counting labels, and the trigger-driven parts of a
 * mission. For the payout, the fixture wakes a game manager and a level manager and keeps the
 * screen inactive, because opening it is what pays the reward. A test sets the level, its rewards
 * and the saved coins first, then opens the screen and steps frames until the count ends. The
 * other tests build their own objects and move them by hand, with a few frames after each move so
 * that triggers and visibility can respond.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Visibility.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/missions/MoneyCounterAdd.h"
#include "game/missions/TriggerComponents.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/weapons/Damage.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;

// A level manager with per-level rewards and a result screen, inactive until opened.
class RewardCounterTest : public engine::testing::EngineFixture {
  protected:
    // Both managers go on an inactive object, so they wake together with SelectedPlayer already
    // set. The screen stays inactive for the same reason: its labels and buttons must be in place,
    // and the test's amounts set, before it opens.
    void SetUp() override {
        log::ClearCaptured();
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        GameObject* managers = Create("GameManager");
        managers->SetActive(false);
        manager = managers->AddComponent<GameManager>();
        level = managers->AddComponent<LevelManager_ZQ>();
        level->SelectedPlayer = Create("PlayerCar");
        managers->SetActive(true);
        screen = Create("Result");
        screen->SetActive(false);
        counter = screen->AddComponent<MoneyCounterAdd>();
        counter->rate = 0.1f;
        for (size_t k = 0; k < 2; ++k)
            counter->rewradMoneyText[k] =
                Create("Text" + std::to_string(k), &screen->transform())->AddComponent<Text>();
        counter->AllButton = Create("AllButton", &screen->transform());
        counter->AllButton->SetActive(false);
        counter->DoubleRewardBtn = Create("Double", &screen->transform());
        StepFrame();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // AdType is static and outlives the engine of one test, so the 3 set by the double reward
        // test must not reach the next.
        Data_ZQ::AdType = 0;
    }

    // Opens the screen and records every text the reward and balance labels show.
    void OpenAndCount(std::vector<std::string>* rewardShown, std::vector<std::string>* balance) {
        screen->SetActive(true);
        std::string last[2];
        // The count is over when AllButton appears, so that button must be inactive beforehand or
        // the loop ends at once. The limit of 400 frames of 0.05 s, 20 s in all, ends the loop if
        // it does not appear.
        for (int frame = 0; frame < 400 && !counter->AllButton->activeSelf(); ++frame) {
            StepFrame(0.05);
            for (size_t k = 0; k < 2; ++k) {
                const std::string now = counter->rewradMoneyText[k]->text();
                // Keeps a text only when it differs from the one before, so the lists hold the
                // sequence shown and not one entry per frame. An empty label at the start is left
                // out.
                if (now != last[k]) {
                    (k == 0 ? rewardShown : balance)->push_back(now);
                    last[k] = now;
                }
            }
        }
    }

    int coins() { return Wallet::Of(*engine).coins(); }

    GameManager* manager = nullptr;
    LevelManager_ZQ* level = nullptr;
    GameObject* screen = nullptr;
    MoneyCounterAdd* counter = nullptr;
};

// Builds the sequence a label should show: multiples of step, then the exact final figure.
// Ticks(33, 3, 100) gives 33, 66, 99, 100. The last value should differ from step x count, since
// OpenAndCount records no repeats.
std::vector<std::string> Ticks(int step, int count, int last) {
    std::vector<std::string> shown;
    for (int i = 1; i <= count; ++i)
        shown.push_back(std::to_string(step * i));
    shown.push_back(std::to_string(last));
    return shown;
}

// Level 2 takes the second reward, 100, so the balance is 12200 + 45 + 100 = 12345. The reward
// label counts the 100 without the 45 collected coins. The balance climbs by 411 to 12330 and then
// lands on 12345, so the part lost to whole steps is made up at the end.
TEST_F(RewardCounterTest, PaysTheLevelAndItsCoinsThenCountsBothFiguresAndStandsTheGameStill) {
    PrefsManager::SetCurrentLevel(2);
    level->Reward = {50, 100, 200};
    level->coinsCounter = 45;
    PrefsManager::SetCoinsValue(12200);
    std::vector<std::string> reward, balance;
    OpenAndCount(&reward, &balance);
    EXPECT_EQ(coins(), 12345);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 12345);  // saved at once
    EXPECT_FALSE(level->SelectedPlayer->activeSelf());
    EXPECT_EQ(reward, Ticks(33, 3, 100));
    EXPECT_EQ(balance, Ticks(411, 30, 12345));
    EXPECT_TRUE(counter->AllButton->activeSelf());
    EXPECT_FLOAT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(log::Contains("TImescale0"));
}

// A fail takes 300 and ignores the level's reward of 500. From 1000 that leaves 700; from 100 it
// would be -200 and stops at 0, while the label still shows the full -300.
TEST_F(RewardCounterTest, AFailScreenBelowItsPenaltyLowersTheBalanceButNeverBelowZero) {
    PrefsManager::SetCurrentLevel(1);
    level->Reward = {500};
    counter->isFail = true;
    struct Case {
        int before;
        int after;
    } cases[] = {{1000, 700}, {100, 0}};
    for (const Case& c : cases) {
        PrefsManager::SetCoinsValue(c.before);
        // The first case leaves the button showing, which would end OpenAndCount before its first
        // frame.
        counter->AllButton->SetActive(false);
        std::vector<std::string> reward, balance;
        OpenAndCount(&reward, &balance);
        EXPECT_EQ(coins(), c.after) << c.before;
        EXPECT_EQ(counter->rewradMoneyText[0]->text(), "-300");
        screen->SetActive(false);
        // A finished count leaves the time scale at 0, so it goes back to 1 for the next case.
        engine->SetTimeScale(1.0f);
    }
}

// The screen pays 300 on 1000, and the video adds the same 300 again: 1600 in the wallet and 600
// on the reward label. No frame runs after the callback, so the labels and the button must change
// within the call.
TEST_F(RewardCounterTest, TheDoubleRewardVideoPaysTheRewardOnceMore) {
    Create("Data")->AddComponent<Data_ZQ>();
    PrefsManager::SetCurrentLevel(1);
    level->Reward = {300};
    PrefsManager::SetCoinsValue(1000);
    std::vector<std::string> reward, balance;
    OpenAndCount(&reward, &balance);
    ASSERT_EQ(coins(), 1300);
    Data_ZQ::AdType = 3;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(coins(), 1600);
    EXPECT_EQ(counter->rewradMoneyText[0]->text(), "600");
    EXPECT_EQ(counter->rewradMoneyText[1]->text(), "1600");
    EXPECT_FALSE(counter->DoubleRewardBtn->activeSelf());
}

// The balance label opens at 40 and ends at 40 + 10 + 7 = 57. The reward label shows the scores
// one after the other and not their sum, so it ends at 7. Both scores are handed in before time
// passes, so the second has to wait for the first. In each pair the wallet is credited before the
// counter is told.
TEST_F(RewardCounterTest, TheAutoCounterCountsEachScoreInTurnAndTheBalanceFollows) {
    GameObject* holder = Create("Auto");
    holder->SetActive(false);
    auto* autoCounter = holder->AddComponent<MoneyCounterAuto>();
    autoCounter->rate = 0.1f;
    for (size_t k = 0; k < 2; ++k)
        autoCounter->rewradMoneyText[k] =
            Create("T" + std::to_string(k), &holder->transform())->AddComponent<Text>();
    PrefsManager::SetCoinsValue(40);
    holder->SetActive(true);
    EXPECT_EQ(autoCounter->rewradMoneyText[1]->text(), "40");
    Wallet::Of(*engine).Earn(10);
    autoCounter->UpdateScore(10);
    Wallet::Of(*engine).Earn(7);
    autoCounter->UpdateScore(7);
    RunFor(0.6, 0.05);
    EXPECT_TRUE(autoCounter->counting());
    RunFor(1.5, 0.05);
    EXPECT_FALSE(autoCounter->counting());
    EXPECT_EQ(autoCounter->rewradMoneyText[0]->text(), "7");
    EXPECT_EQ(autoCounter->rewradMoneyText[1]->text(), "57");
}

// A knocked prop stays loose while it is seen, and stands where it stood once out of view.
TEST_F(RewardCounterTest, AKnockedPropComesBackOnlyOutOfSight) {
    GameObject* eye = Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    eye->transform().SetPosition(Vec3(0.0f, 2.0f, -10.0f));
    GameObject* ground = Create("Ground");
    // With a height of 1, the ground's top is at y = 0, so the prop of size 1 with its centre at
    // 0.5 rests on it.
    ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(100.0f, 1.0f, 100.0f));
    GameObject* prop = Create("Prop");
    prop->transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    // The cube supplies the Renderer that visibility is judged by. Of the two colliders below, the
    // solid one keeps the prop on the ground and the larger one is the trigger the car enters.
    CreatePrimitive(*engine, PrimitiveType::Cube, &prop->transform());
    prop->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    auto* volume = prop->AddComponent<BoxCollider>();
    volume->SetSize(Vec3(1.5f));
    volume->SetTrigger(true);
    auto* cash = prop->AddComponent<RespawnCash>();
    GameObject* car = Create("Car");
    car->SetTag("Vehicle");
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    car->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    car->transform().SetPosition(Vec3(20.0f, 0.5f, 0.0f));
    StepFrames(2);
    car->transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));
    StepFrames(2);
    ASSERT_TRUE(cash->knocked());
    ASSERT_NE(prop->GetComponent<Rigidbody>(), nullptr);
    ASSERT_TRUE(IsVisible(*prop->GetComponentInChildren<Renderer>())) << "setup";
    // The car moves off first, so that it does not knock the prop again when it returns.
    car->transform().SetPosition(Vec3(20.0f, 0.5f, 0.0f));
    prop->transform().SetPosition(Vec3(1.0f, 0.5f, 2.0f));  // knocked over there
    RunFor(1.0);                                            // still in view
    EXPECT_TRUE(cash->knocked());
    EXPECT_NE(prop->GetComponent<Rigidbody>(), nullptr);
    EXPECT_NEAR(prop->transform().position().x, 1.0f, 0.01f);
    // With the only camera off nothing is in view, and the prop may go back. Its Rigidbody must go
    // too, or it would not stand still at its old place.
    camera->SetEnabled(false);
    StepFrames(2);
    EXPECT_FALSE(cash->knocked());
    EXPECT_EQ(prop->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(prop->transform().position(), Vec3(0.0f, 0.5f, 0.0f));
}

// The body is 1 long at the car's origin and the bumper 1 long at 3 ahead of it; the volumes are 1
// deep. At z = 17.5 the bumper covers 20 to 21 and touches the volume at 19.5 to 20.5, while the
// body ends at 18. At z = 20 the body is inside and the volume acts.
TEST_F(RewardCounterTest, ACamberVolumeCountsOnlyItsOwnCollidersOfTheDrivenCar) {
    GameObject* marksObject = Create("SkidMarks");
    auto* marks = marksObject->AddComponent<kit::CarSkidMarks>();
    GameObject* car = Create("PlayerCar");
    auto* controller = car->AddComponent<kit::CarController>();
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* counted = Create("Body", &car->transform());
    counted->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    GameObject* other = Create("Bumper", &car->transform());
    other->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 3.0f));
    other->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    manager->CurrentCar = car;
    manager->TpsStatus = PlayerStatus::CarDriving;
    auto volume = [&](const char* tag, float z) {
        GameObject* v = Create(tag);
        v->SetTag(tag);
        v->transform().SetPosition(Vec3(0.0f, 0.0f, z));
        auto* box = v->AddComponent<BoxCollider>();
        box->SetSize(Vec3(4.0f, 4.0f, 1.0f));
        box->SetTrigger(true);
        return v->AddComponent<CarTrigger>();
    };
    CarTrigger* enter = volume("CarEnter", 20.0f);
    CarTrigger* exit = volume("CarExit", 40.0f);
    // Only one volume of the pair is active at a time: each switches itself off and its partner
    // on, so entering and leaving must alternate.
    exit->gameObject().SetActive(false);
    enter->children = {counted};
    enter->otherGameObject = &exit->gameObject();
    exit->children = {counted};
    exit->otherGameObject = &enter->gameObject();
    // The bumper ends at 17.5 here, short of the volume, so the first contact comes from the move
    // below.
    car->transform().SetPosition(Vec3(0.0f, 0.0f, 14.0f));
    StepFrames(2);
    // The bumper reaches the volume first: nothing changes and the volume stays armed.
    car->transform().SetPosition(Vec3(0.0f, 0.0f, 17.5f));
    StepFrames(2);
    EXPECT_TRUE(enter->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(controller->frontCamber, 0.0f);
    car->transform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    StepFrames(2);
    EXPECT_FALSE(enter->gameObject().activeSelf());
    EXPECT_TRUE(exit->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(controller->frontCamber, 90.0f);
    EXPECT_FLOAT_EQ(controller->rearCamber, 90.0f);
    EXPECT_FALSE(marks->enabled());
    car->transform().SetPosition(Vec3(0.0f, 0.0f, 40.0f));
    StepFrames(2);
    EXPECT_FLOAT_EQ(controller->rearCamber, 0.0f);
    EXPECT_TRUE(marks->enabled());
    EXPECT_TRUE(enter->gameObject().activeSelf());
}

// Switching the object on revives it within the call, with no frame in between: health back to
// 100, dead cleared and the position taken from the post.
TEST_F(RewardCounterTest, AGangsterIsRevivedAtItsPostWheneverItIsSwitchedOn) {
    GameObject* post = Create("Post");
    post->transform().SetPosition(Vec3(5.0f, 0.0f, 5.0f));
    GameObject* gangster = Create("Gangster");
    gangster->SetActive(false);
    auto* health = gangster->AddComponent<kit::Damage>();
    health->hitPoints = 0.0f;
    health->dead = true;
    auto* fill = gangster->AddComponent<HealthFillAgain>();
    fill->GangsterTransform = &post->transform();
    gangster->SetActive(true);
    EXPECT_FALSE(health->dead);
    EXPECT_FLOAT_EQ(health->hitPoints, 100.0f);
    EXPECT_EQ(gangster->transform().position(), Vec3(5.0f, 0.0f, 5.0f));
    fill->OffGameObject();
    // The switch-off comes after 5 s of real time, checked at 4.9 and 5.1. The frames themselves
    // last 0 s, which shows that the delay does not depend on game time and still runs out while
    // the game stands still.
    AdvanceRealTime(4.9);
    StepFrame(0.0);
    EXPECT_TRUE(gangster->activeSelf());
    AdvanceRealTime(0.2);
    StepFrame(0.0);
    EXPECT_FALSE(gangster->activeSelf());
}

}  // namespace
}  // namespace citydrive
