#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/UiDriver.h"
#include "game/ads/MaxSDK_Handler.h"
#include "game/ads/MyFirebase.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContext.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MenuSteps.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Ref;

// The program's own way through the scenes, in one engine: the splash with its persistent
// objects, the menu, the open world, home to the menu, and the open world again.
class GameplayRoundTrip : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::log::SetEnabled(false);
        RegisterScenes(*engine);
        // An installation that has seen the intro flight, which a first visit plays.
        PrefsManager::Setcutseen(1);
        // Left by an earlier run in this process: a run starts without them.
        Data_ZQ::AdType = 21;
        MaxSDK_Handler::NotifyReward = [] { FAIL() << "an earlier run's reward was paid"; };
        ASSERT_TRUE(engine->LoadSceneNow(kSplashScene));
        ASSERT_EQ(Data_ZQ::AdType, 0);
        ASSERT_FALSE(MaxSDK_Handler::NotifyReward);
        RunFor(3.0);
        engine::Click(*engine, "PrivacyForm/Close");  // the consent form, when it shows
        StepFrames(2);
        ASSERT_TRUE(RunUntilScene(kScreenSelection));
        ASSERT_EQ(citydrive::testing::PassOnboarding(*engine, [this] { StepFrames(2); }), "");
        ASSERT_TRUE(RunUntilScene(kMenuScene));
        ASSERT_EQ(
            citydrive::testing::ThroughMenuTo(*engine, "OpenWorld", [this] { StepFrames(2); }), "");
        ASSERT_TRUE(RunUntilScene(kOpenWorldScene));
        RunFor(2.5);  // past the start's fade
    }
    void TearDown() override {
        Data_ZQ::AdType = 0;
        EngineFixture::TearDown();
    }

    bool RunUntilScene(const std::string& name) {
        for (int frame = 0; frame < 600; ++frame) {
            if (engine->activeScene().name() == name)
                return true;
            StepFrame();
        }
        return false;
    }
    void Click(const std::string& path) {
        const engine::ClickResult click = engine::Click(*engine, path);
        ASSERT_TRUE(click.ok()) << click.message;
        StepFrames(2);
    }
    void Hold(const std::string& key, double seconds) {
        SetKey(key, true);
        RunFor(seconds);
        SetKey(key, false);
    }

    // A stretch of play: walk to the tank, get in, drive, pause and resume, and let a mission
    // countdown run out, leaving the timer's flags set and the wasted panel on its way.
    void Play() {
        Hold("D", 0.8);
        Hold("W", 0.8);
        RunFor(0.3);
        GameManager& manager = *GameManager::Instance;
        ASSERT_TRUE(manager.CurrentCar);
        ASSERT_EQ(manager.CurrentCar->name(), "Tank");
        Click("GameplayCanvas/GetInCar");
        RunFor(0.5);
        ASSERT_EQ(manager.TpsStatus, PlayerStatus::CarDriving);
        const float startZ = manager.CurrentCar->transform().position().z;
        Hold("W", 2.0);
        EXPECT_NE(manager.CurrentCar->transform().position().z, startZ) << "the tank stood still";

        Click("GameplayCanvas/PauseButton");
        EXPECT_FLOAT_EQ(engine->time().timeScale, 0.0f);
        Click("GameplayCanvas/Pause/Card/Resume");
        EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);

        TimeController::Instance->UpdateTimer(0.2f);
        RunFor(0.5);
        ASSERT_TRUE(TimeController::isTimeOver);
        TimeController::isGamePaused = true;
        ASSERT_TRUE(UiManagerObject_ZQ::instance->IsInvoking("Wasedtd"));
    }

    // What the first load left: its context, managers and objects, to be found gone.
    struct Left {
        Ref<GameplayContext> context;
        Ref<GameManager> manager;
        Ref<LevelManager_ZQ> level;
        Ref<UiManagerObject_ZQ> screens;
        Ref<OpenWorldManager> openWorld;
        Ref<TimeController> timer;
        Ref<GameObject> tank;
        Ref<GameObject> player;
    };
    static Left Keep() {
        return {GameplayContext::Current(),        GameManager::Instance.Get(),
                LevelManager_ZQ::instace.Get(),    UiManagerObject_ZQ::instance.Get(),
                OpenWorldManager::Instance.Get(),  TimeController::Instance.Get(),
                GameManager::Instance->CurrentCar, GameManager::Instance->TPSPlayer};
    }
};

TEST_F(GameplayRoundTrip, NothingOfOneGameplaySceneOutlivesItButWhatPersists) {
    ASSERT_NE(GameplayContext::Current(), nullptr);
    const size_t vehicleListeners = GameManager::OnVehicleInteraction.listenerCount();
    const size_t panelListeners = UiManagerObject_ZQ::OnPanelAppear.listenerCount();
    ASSERT_GT(vehicleListeners, 0u);
    ASSERT_GT(panelListeners, 0u);
    const Ref<MaxSDK_Handler> ads = MaxSDK_Handler::Instance;
    const Ref<Data_ZQ> dispatch = Data_ZQ::Instance;
    const Ref<SoundManagerZQ> sound = SoundManagerZQ::Instance;
    const Ref<MyFirebase> remote = MyFirebase::Instance;
    ASSERT_TRUE(ads && dispatch && sound && remote);

    ASSERT_NO_FATAL_FAILURE(Play());
    const Left first = Keep();
    Data_ZQ::AdType = 21;  // a reward requested in play, still pending when the scene goes

    // Home, before the wasted panel's scheduled call is due.
    Click("GameplayCanvas/PauseButton");
    Click("GameplayCanvas/Pause/Card/Home");
    ASSERT_TRUE(RunUntilScene(kMenuSceneAlias));
    RunFor(3.0);  // past the leaving's late writes and the wasted panel's time

    // The menu: every name of the gameplay scene reads empty, its flags clear, its events mute.
    EXPECT_EQ(GameplayContext::Current(), nullptr);
    EXPECT_EQ(GameManager::Instance.Get(), nullptr);
    EXPECT_FALSE(LevelManager_ZQ::instace);
    EXPECT_FALSE(UiManagerObject_ZQ::instance);
    EXPECT_FALSE(OpenWorldManager::Instance);
    EXPECT_FALSE(TimeController::Instance);
    EXPECT_THROW(GameManager::Instance->GetInVehicle(), std::logic_error);
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_FALSE(TimeController::isGamePaused);
    TimeController::isGamePaused = true;  // a write with no scene to hold it goes nowhere
    EXPECT_FALSE(TimeController::isGamePaused);
    EXPECT_EQ(GameManager::OnVehicleInteraction.listenerCount(), 0u);
    EXPECT_EQ(UiManagerObject_ZQ::OnPanelAppear.listenerCount(), 0u);
    EXPECT_NO_THROW(GameManager::OnVehicleInteraction.Invoke(PlayerStatus::CarDriving));
    EXPECT_NO_THROW(UiManagerObject_ZQ::OnAnyPannelAppear());
    for (const bool gone : {!first.context, !first.manager, !first.level, !first.screens,
                            !first.openWorld, !first.timer, !first.tank, !first.player})
        EXPECT_TRUE(gone);
    EXPECT_FALSE(engine->states().Read("player.mode").has_value());
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
    // What persists, persists: the same objects, and the pending reward code.
    EXPECT_EQ(MaxSDK_Handler::Instance, ads);
    EXPECT_EQ(Data_ZQ::Instance, dispatch);
    EXPECT_EQ(SoundManagerZQ::Instance, sound);
    EXPECT_EQ(MyFirebase::Instance, remote);
    EXPECT_EQ(Data_ZQ::AdType, 21);

    // The open world again, in the same engine: a fresh context, nothing of the first play.
    ASSERT_EQ(citydrive::testing::ThroughMenuTo(*engine, "OpenWorld", [this] { StepFrames(2); }),
              "");
    ASSERT_TRUE(RunUntilScene(kOpenWorldScene));
    RunFor(2.5);
    GameplayContext* context = GameplayContext::Current();
    ASSERT_NE(context, nullptr);
    EXPECT_NE(Ref<GameplayContext>(context), first.context);
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_FALSE(TimeController::isGamePaused);
    EXPECT_EQ(GameManager::OnVehicleInteraction.listenerCount(), vehicleListeners);
    EXPECT_EQ(UiManagerObject_ZQ::OnPanelAppear.listenerCount(), panelListeners);
    GameManager& manager = *GameManager::Instance;
    UiManagerObject_ZQ& screens = *UiManagerObject_ZQ::instance;
    EXPECT_EQ(manager.TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_FALSE(manager.CurrentCar);
    EXPECT_EQ(manager.DefaultCamera, manager.TpsCamera);
    EXPECT_FALSE(screens.IsInvoking("Wasedtd"));
    EXPECT_FALSE(screens.OpenWoldData.Wasted->activeSelf());
    EXPECT_FALSE(screens.Pause->activeSelf());
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_EQ(Data_ZQ::AdType, 21);

    // And it plays as the first did: one switch, heard once by each listener.
    int heard = 0;
    GameManager::OnVehicleInteraction.AddListener([&](PlayerStatus) { ++heard; }, context);
    ASSERT_NO_FATAL_FAILURE(Play());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(LevelManager_ZQ::instace->VehicleCameraOld->activeSelf(), true);
}

// A restart loads the same scene over itself: the new context replaces the old one whole.
TEST_F(GameplayRoundTrip, RestartStartsFromAFreshContextToo) {
    const size_t vehicleListeners = GameManager::OnVehicleInteraction.listenerCount();
    ASSERT_NO_FATAL_FAILURE(Play());
    const Left first = Keep();
    UiManagerObject_ZQ::instance->Restart();
    for (int frame = 0; frame < 600 && first.context; ++frame)
        StepFrame();
    ASSERT_FALSE(first.context) << "the scene was not reloaded";
    RunFor(2.5);
    ASSERT_NE(GameplayContext::Current(), nullptr);
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_FALSE(TimeController::isGamePaused);
    EXPECT_EQ(GameManager::OnVehicleInteraction.listenerCount(), vehicleListeners);
    EXPECT_EQ(GameManager::Instance->TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_FALSE(UiManagerObject_ZQ::instance->IsInvoking("Wasedtd"));
    for (const bool gone : {!first.manager, !first.screens, !first.timer, !first.tank})
        EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace citydrive::content
