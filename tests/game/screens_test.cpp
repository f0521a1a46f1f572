/*
 * Drives the in-game screens through a small scene built in code and checks what the player would
 * see: which layers are active, whether the clock runs, what the coin and fuel bars show. Loading
 * a scene runs the fixture's Build, which creates the screens, managers and ad counter anew and
 * points the fixture's members at them. Calls on the screens then change shared state (saved
 * prefs, the wallet, the time scale, the analytics sink), which the tests read back. Delays are
 * checked by running the engine to just before and just after the moment something is due.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "tests/game/SoundManagerFixture.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace citydrive {
namespace {

using namespace engine;

// Takes the place of the interstitial provider: a request shows nothing and only raises the count,
// so a test can tell how many ads were asked for.
class AdCounter : public Behaviour, public InterstitialRequests {
  public:
    int interstitials = 0;
    void ShowInterstitial() override { ++interstitials; }
};

// Three scenes in build order; the screens live in the last, with a game manager and a level
// manager, every layer a plain object of the field's name.
class ScreensTest : public engine::testing::EngineFixture {
  protected:
    // The routes are set before the first load, so the screens that Build creates find them
    // filled. The registered scenes share Build, the menu included, so after a change of scene the
    // fixture's pointers lead to the new objects.
    ScreensTest() {
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        for (const char* name : {"MenuScene_ZQ", "LevelA", "LevelB", "GamePlay_ZQ"})
            engine->sceneRegistry().Add(name, [this](Engine&) { Build(); });
        SceneRoutes& routes = SceneRoutes::Of(*engine);
        routes.menu = "MenuScene_ZQ";
        routes.gameplay = "GamePlay_ZQ";
        engine->LoadSceneNow("LevelB");
        StepFrame();
    }

    // The parent is the screens' root, so a layer becomes visible in play only once the root is
    // active too; the flag given here is the layer's own.
    GameObject* Layer(GameObject& root, const std::string& name, bool active = false) {
        GameObject* layer = Create(name, &root.transform());
        layer->SetActive(active);
        return layer;
    }

    // The root and the managers are created inactive, filled in, and activated at the end, so
    // their components wake up with the fields already set. Pointers kept from before a load are
    // stale after it.
    void Build() {
        ads = Create("Ads")->AddComponent<AdCounter>();
        AdRequests::RegisterInterstitials(ads);
        GameObject* root = Create("UiManager");
        root->SetActive(false);
        screens = root->AddComponent<UiManagerObject_ZQ>();
        using UI = UiManagerObject_ZQ;
        // The flags describe a player on foot: third-person controls, character health, map and
        // phone button are on, while vehicle layers and panels are off. Going through member
        // pointers keeps each layer's name, field and starting state on one line.
        for (auto [name, field, active] :
             std::initializer_list<std::tuple<const char*, Ref<GameObject> UI::*, bool>>{
                 {"Pause", &UI::Pause, false},
                 {"Fail", &UI::Fail, false},
                 {"DeadPanel", &UI::DeadPanel, false},
                 {"YouDeadText", &UI::YouDeadText, false},
                 {"Complete", &UI::Complete, false},
                 {"Loading", &UI::Loading, false},
                 {"OutOfFuel", &UI::OutOfFuel, false},
                 {"FuelInner", &UI::FuelInner, true},
                 {"error", &UI::error, false},
                 {"AdPanel", &UI::AdPanel, false},
                 {"ThirdPersonControls", &UI::ThirdPersonControls, true},
                 {"BikeControl", &UI::BikeControl, false},
                 {"BiCycleControls", &UI::BiCycleControls, false},
                 {"HeliCanvas", &UI::HeliCanvas, false},
                 {"CharacterHelathBar", &UI::CharacterHelathBar, true},
                 {"CarHealthBar", &UI::CarHealthBar, false},
                 {"MiniMap", &UI::MiniMap, true},
                 {"MobileOnBtn", &UI::MobileOnBtn, true},
                 {"GetOutCar", &UI::GetOutCar, false},
                 {"GetInCar", &UI::GetInCar, false},
             })
            screens->*field = Layer(*root, name, active);
        // This layer and the bike meter carry a CanvasGroup, since a layer can also be shown or
        // hidden by its alpha while its object stays active.
        screens->controls = Layer(*root, "controls", true);
        screens->controls->AddComponent<CanvasGroup>();
        screens->MetterForBike = Layer(*root, "MetterForBike", true);
        screens->MetterForBike->AddComponent<CanvasGroup>();
        screens->FadeImageForTPS = Layer(*root, "FadeImageForTPS", true);
        screens->fuelBar = Layer(*root, "fuelBar", true)->AddComponent<Image>();
        // One button for each reward from 2x to 6x.
        for (int i = 0; i < 5; ++i)
            screens->RewardButtons.push_back(Layer(*root, "Reward" + std::to_string(i)));
        // Decides where Next leads: from level 0 the following level is 1, still below 3, while
        // from level 2 it is 3 and the menu comes up.
        screens->TotalLevels = 3;

        player = Create("Player");
        GameObject* managers = Create("GameManager");
        managers->SetActive(false);
        manager = managers->AddComponent<GameManager>();
        manager->TPSPlayer = player;
        level = managers->AddComponent<LevelManager_ZQ>();
        level->coinBar = Create("CoinBar");
        Create("Text", &level->coinBar->transform())->AddComponent<Text>();
        root->SetActive(true);
        managers->SetActive(true);
    }

    // The sink keeps everything since the start of the test, so callers compare sizes before and
    // after a step. An event without a status field is read with an empty default and does not
    // match "Complete".
    std::vector<std::string> Progression(const std::string& status) const {
        std::vector<std::string> names;
        for (const auto& e : kit::analytics::AnalyticsServices::Of(*engine).sink().Events())
            if (e.kind == "progression" && e.fields.value("status", "") == status)
                names.push_back(e.name);
        return names;
    }

    // Looks at the object's own flag, not at its parents', and counts an empty reference as
    // hidden.
    bool Shown(const Ref<GameObject>& object) const { return object && object->activeSelf(); }

    AdCounter* ads = nullptr;
    UiManagerObject_ZQ* screens = nullptr;
    GameManager* manager = nullptr;
    LevelManager_ZQ* level = nullptr;
    GameObject* player = nullptr;
};

// Pausing has to undo itself completely: the clock, the phone button and the player object all
// come back on Resume, and the one pause asks for exactly one ad.
TEST_F(ScreensTest, PauseStopsTheClockAndResumeRestoresTheModesLayers) {
    screens->ShowPause();
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(Shown(screens->Pause));
    EXPECT_FALSE(Shown(screens->MobileOnBtn));
    EXPECT_FALSE(Shown(screens->MiniMap));
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(ads->interstitials, 1);
    screens->Resume();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_FALSE(Shown(screens->Pause));
    EXPECT_TRUE(Shown(screens->MobileOnBtn));
    EXPECT_TRUE(player->activeSelf());
    EXPECT_TRUE(Shown(screens->CharacterHelathBar));

    // Per mode, the layers that come back.
    struct Case {
        PlayerStatus mode;
        Ref<GameObject> UiManagerObject_ZQ::*layer;
    };
    // The status is written directly and play is hidden and shown again, so ShowGamePlay has to
    // choose the layers from the current mode alone. The phone button belongs to walking and must
    // stay hidden in each vehicle.
    for (const Case& c : {Case{PlayerStatus::BikeDriving, &UiManagerObject_ZQ::BikeControl},
                          Case{PlayerStatus::BiCycleDriving, &UiManagerObject_ZQ::BiCycleControls},
                          Case{PlayerStatus::Heli, &UiManagerObject_ZQ::HeliCanvas}}) {
        manager->TpsStatus = c.mode;
        screens->HideGamePlay();
        screens->ShowGamePlay();
        EXPECT_TRUE(Shown(screens->*c.layer)) << ToString(c.mode);
        EXPECT_TRUE(Shown(screens->CarHealthBar));
        EXPECT_FALSE(Shown(screens->MobileOnBtn));
    }
    // The car's controls are checked by alpha, because their object is active from the start and
    // its flag would prove nothing.
    manager->TpsStatus = PlayerStatus::CarDriving;
    screens->ShowGamePlay();
    EXPECT_EQ(screens->controls->GetComponent<CanvasGroup>()->alpha, 1.0f);
}

// Each instance has the plain signature that a function pointer in the case table can hold. An
// object without the behaviour counts as not shown, so a panel switched on by other code fails the
// check.
template <typename P>
bool ShownBy(const GameObject& object) {
    const P* panel = object.GetComponent<P>();
    return panel && panel->shown();
}

// The operations are a face: each panel is a behaviour on the panel's own object, whose
// buttons call it directly, and a panel the scene lacks skips only its own showing.
TEST_F(ScreensTest, EachPanelIsABehaviourOfItsOwnThatTheOperationsForwardTo) {
    struct Case {
        const char* operation;
        std::function<void()> run;
        Ref<GameObject> UiManagerObject_ZQ::*panel;
        bool (*shownBy)(const GameObject&);  // whether the panel's own behaviour shows it
    };
    UiManagerObject_ZQ* ui = screens;
    const Case cases[] = {
        {"ShowPause", [ui] { ui->ShowPause(); }, &UiManagerObject_ZQ::Pause, &ShownBy<PauseScreen>},
        {"ShowLevelFailNow", [ui] { ui->ShowLevelFailNow(); }, &UiManagerObject_ZQ::Fail,
         &ShownBy<LevelFailScreen>},
        {"ShowDeadPanel", [ui] { ui->ShowDeadPanel(); }, &UiManagerObject_ZQ::DeadPanel,
         &ShownBy<DeathScreen>},
        {"LevelCompleteNow", [ui] { ui->LevelCompleteNow(); }, &UiManagerObject_ZQ::Complete,
         &ShownBy<LevelCompleteScreen>},
        {"FillFuelbar", [ui] { ui->FillFuelbar(0.0f); }, &UiManagerObject_ZQ::OutOfFuel,
         &ShownBy<FuelScreen>},
    };
    // Both signs are needed: the panel's own behaviour says it is shown, and its object is active.
    // The object is switched off after each round so that one panel does not stay open during the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        c.run();
        const GameObject& panel = *(screens->*c.panel);
        EXPECT_TRUE(c.shownBy(panel));
        EXPECT_TRUE(panel.activeSelf());
        (screens->*c.panel)->SetActive(false);
    }

    // The pause panel's own Resume (its button) is the screens' Resume.
    screens->ShowPause();
    // Called on the behaviour, as the button does, and expected to have the same effect as Resume
    // on the screens.
    screens->Pause->GetComponent<PauseScreen>()->Resume();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_FALSE(Shown(screens->Pause));
    EXPECT_TRUE(Shown(screens->MobileOnBtn));
    EXPECT_TRUE(player->activeSelf());

    // Without a pause panel the clock still stops, play still hides, the ad is still asked.
    const int ads0 = ads->interstitials;
    // Only the reference is cleared; the steps around the panel must not depend on it.
    screens->Pause = nullptr;
    screens->ShowPause();
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_FALSE(Shown(screens->MiniMap));
    EXPECT_EQ(ads->interstitials, ads0 + 1);
    screens->Resume();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_TRUE(Shown(screens->MiniMap));
}

// Whoever pays or charges (a pickup, the reward dispatch, a shop), the coin bar shows the
// wallet's balance, and whoever burns fuel, the fuel bar shows the tank.
TEST_F(ScreensTest, TheCoinBarAndTheFuelBarFollowTheWallet) {
    Wallet& wallet = Wallet::Of(*engine);
    const Text* coins = level->coinBar->GetComponentInChildren<Text>();
    // Writes the saved balance directly; the Earn that follows is what the bar is checked against,
    // so 0 + 25 shows as 25 and spending 5 leaves 20.
    PrefsManager::SetCoinsValue(0);
    wallet.Earn(25);
    EXPECT_EQ(coins->text(), "25");
    ASSERT_TRUE(wallet.Spend(5));
    EXPECT_EQ(coins->text(), "20");
    // The reward buttons' offers, 2x to 6x.
    const std::function<void()> rewards[] = {
        [this] { screens->Reward2x(); }, [this] { screens->Reward3x(); },
        [this] { screens->Reward4x(); }, [this] { screens->Reward5x(); },
        [this] { screens->Reward6x(); }};
    int balance = 20;
    // Starting at 20, the balance runs through 120, 270, 470, 720 and 1020, with prefs and text
    // compared after every reward.
    for (size_t i = 0; i < 5; ++i) {
        rewards[i]();
        balance += RewardButtonsOffer::kCoins[i];
        EXPECT_EQ(PrefsManager::GetCoinsValue(), balance);
        EXPECT_EQ(coins->text(), std::to_string(balance));
    }
    // The loop takes its amounts from kCoins itself and would accept any values there; this sum,
    // 1020, ties the table to known numbers.
    EXPECT_EQ(balance, 20 + 100 + 150 + 200 + 250 + 300);

    // Half a tank only moves the bar. Zero also opens the out-of-fuel panel, without anyone
    // calling the screens directly.
    wallet.ReportFuel(0.5f);
    EXPECT_FLOAT_EQ(screens->fuelBar->fillAmount(), 0.5f);
    EXPECT_FALSE(Shown(screens->OutOfFuel));
    wallet.ReportFuel(0.0f);
    EXPECT_FLOAT_EQ(screens->fuelBar->fillAmount(), 0.0f);
    EXPECT_TRUE(Shown(screens->OutOfFuel));

    // A new scene's screens listen in place of the old ones, not beside them.
    const size_t listeners = wallet.coinsChanged.listenerCount();
    engine->LoadSceneNow("LevelB");
    StepFrame();
    wallet.Earn(1);
    EXPECT_EQ(wallet.coinsChanged.listenerCount(), listeners);
    EXPECT_EQ(LevelManager_ZQ::instace->coinBar->GetComponentInChildren<Text>()->text(),
              std::to_string(balance + 1));
}

// Completing a level raises the unlock counter by one only when the level played equals the
// counter: 2 against 3 leaves 3, while 3 against 3 gives 4. The panel appears in every case, free
// drive included.
TEST_F(ScreensTest, LevelCompletionUnlocksOnlyFromTheHighestLevelAndNotInFreeDrive) {
    struct Case {
        std::string gameMode;
        int levelMode, current, unlocked, wantUnlocked;
        bool reported;
    };
    const Case cases[] = {
        {"free", 0, 3, 3, 3, false},        // free drive unlocks nothing, reports nothing
        {"missionmode", 0, 2, 3, 3, true},  // below the highest: key unchanged
        {"missionmode", 0, 3, 3, 4, true},  // at the highest: the next opens
        {"missionmode", 1, 3, 3, 4, true},  // the other unlock key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameMode + " mode " + std::to_string(c.levelMode));
        PrefsManager::SetGameMode(c.gameMode);
        PrefsManager::SetLevelMode(c.levelMode);
        PrefsManager::SetCurrentLevel(c.current);
        // Both counters get the same start value, so whichever one the level mode selects begins
        // from the case's number.
        PrefsManager::SetLevelLocking(c.unlocked);
        PrefsManager::SetSnowLevelLocking(c.unlocked);
        // Earlier cases have already left reports in the sink, so only the growth is checked.
        const size_t before = Progression("Complete").size();
        screens->LevelCompleteNow();
        EXPECT_TRUE(Shown(screens->Complete));
        const int key = c.levelMode == 0 ? PrefsManager::GetLevelLocking()
                                         : PrefsManager::GetSnowLevelLocking();
        EXPECT_EQ(key, c.wantUnlocked);
        EXPECT_EQ(Progression("Complete").size() - before, c.reported ? 1u : 0u);
    }
}

TEST_F(ScreensTest, NextPlaysTheSameSceneUntilThePastLevelThenGoesBackToTheMenu) {
    struct Case {
        int current;
        const char* scene;
    };
    // The level scene is not the first after the menu, so "one scene lower" would be another
    // level scene.
    for (const Case& c : {Case{0, "LevelB"}, Case{2, "MenuScene_ZQ"}}) {
        SCOPED_TRACE(c.current);
        // The previous round may have ended in another scene, so each one starts from LevelB with
        // freshly built screens.
        engine->LoadSceneNow("LevelB");
        StepFrame();
        PrefsManager::SetCurrentLevel(c.current);
        screens->Next();
        // The scene change does not have to be complete when Next returns; a few frames give it
        // time.
        StepFrames(3);
        EXPECT_EQ(PrefsManager::GetCurrentLevel(), c.current + 1);
        EXPECT_EQ(engine->activeScene().name(), c.scene);
    }
}

TEST_F(ScreensTest, LevelEndSoundsReplaceTheMusic) {
    SoundManagerZQ* sound = testing::MakeSoundManager(*engine);
    UiManagerObject_ZQ* ui = screens;
    struct Case {
        const char* what;
        std::function<void()> show;
        ClipRef clip;
    };
    const Case cases[] = {{"complete", [ui] { ui->ShowComplete(); }, sound->LevelComplete},
                          {"fail", [ui] { ui->ShowFail(); }, sound->levelFail},
                          {"dead", [ui] { ui->ShowDead(); }, sound->levelFail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The background music is put back before each case. Failing and dying share one clip, so
        // without this the last case would pass on what the previous one left playing.
        sound->PlayAudio(sound->BgSound);
        c.show();
        EXPECT_EQ(sound->musicSource()->clip(), c.clip);
        EXPECT_TRUE(sound->musicSource()->isPlaying());
        // The ending has to take over the music source; played as a short sound it would run on
        // top of the music.
        EXPECT_FALSE(sound->shortSource()->isPlaying());
    }
    engine->Destroy(&sound->gameObject());
    StepFrame();
}

// The price is 1000, but the balance must be above it: 1000 is refused and keeps its coins, 1001
// pays and leaves 1.
TEST_F(ScreensTest, RefuelNeedsMoreThanAThousandCoins) {
    kit::CarBlueprint blueprint;
    GameObject* car = kit::CreateCar(*engine, blueprint);
    auto* controller = car->GetComponent<kit::CarController>();
    manager->CurrentCar = car;
    // The refusal comes first, so the bar read after the loop shows the single coin left by the
    // paid round.
    for (int coins : {1000, 1001}) {
        SCOPED_TRACE(coins);
        controller->fuel = 0.0f;
        // An empty tank opens the out-of-fuel panel again, which is where a refill is asked for. A
        // refusal then leaves that panel open with the error in place of its inner part.
        screens->FillFuelbar(0.0f);
        ASSERT_TRUE(Shown(screens->OutOfFuel));
        PrefsManager::SetCoinsValue(coins);
        screens->FillFuelTank();
        const bool paid = coins > 1000;
        EXPECT_EQ(PrefsManager::GetCoinsValue(), paid ? coins - 1000 : coins);
        EXPECT_EQ(Shown(screens->error), !paid);
        EXPECT_EQ(Shown(screens->FuelInner), paid);
        EXPECT_EQ(Shown(screens->OutOfFuel), !paid);
        EXPECT_FLOAT_EQ(controller->fuel, paid ? controller->fuelCapacity : 0.0f);
        // Called between the rounds so that the refusal's error is not left over when the paid
        // round expects it hidden.
        screens->OffError();
    }
    EXPECT_EQ(level->coinBar->GetComponentInChildren<Text>()->text(), "1");
}

// Each request schedules its own hide 8 seconds later. With requests at 0 s and 5 s, the hide due
// at 8 s takes away the second button after only 3 seconds, and the hide due at 13 s is still
// waiting, which is what IsInvoking confirms.
TEST_F(ScreensTest, ASecondRewardRequestReplacesTheButtonButTheFirstHideStillFires) {
    // An active button adds 1 and an inactive one 0.
    auto shownCount = [&] {
        int n = 0;
        for (const auto& b : screens->RewardButtons)
            n += b->activeSelf();
        return n;
    };
    screens->ShowRandomButttons();
    EXPECT_EQ(shownCount(), 1);
    RunFor(5.0);
    screens->ShowRandomButttons();
    EXPECT_EQ(shownCount(), 1);
    RunFor(3.1);  // 8 s after the first request
    EXPECT_EQ(shownCount(), 0);
    EXPECT_TRUE(screens->IsInvoking("RewardButtonsOff"));
}

TEST_F(ScreensTest, DeathPanelComesFourRealSecondsLaterEvenWithTheClockStopped) {
    engine->SetTimeScale(0.0f);
    screens->ShowDead();
    EXPECT_TRUE(Shown(screens->YouDeadText));
    RunFor(3.9);
    EXPECT_FALSE(Shown(screens->DeadPanel));
    RunFor(0.2);
    EXPECT_FALSE(Shown(screens->YouDeadText));
    EXPECT_TRUE(Shown(screens->DeadPanel));
    EXPECT_EQ(engine->time().timeScale, 0.0f);
}

TEST_F(ScreensTest, APauseRightAfterARestartKeepsTheClockStopped) {
    // Leaving writes the time scale again 5 s and 6 s later, in case nothing of the next scene
    // does; a pause panel opened meanwhile holds the clock, and those late writes must not
    // start it again under the panel.
    const Ref<UiManagerObject_ZQ> before = screens;
    screens->ShowPause();
    screens->Restart();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    StepFrames(3);
    ASSERT_FALSE(before) << "the scene was reloaded";
    // The pause begins about 1.5 s after the restart and lasts 5 s more, so the run ends at about
    // 6.5 s, past both late writes.
    RunFor(1.5);
    // The fixture's pointer was renewed by Build, so this pauses the new scene's screens.
    screens->ShowPause();
    RunFor(5.0);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(Shown(screens->Pause));
    screens->Resume();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(ScreensTest, TimedAdOfferCountsDownHidesAndComesBackTwoMinutesLater) {
    // Build leaves the panel a plain object, so the countdown is added here.
    auto* timer = screens->AdPanel->AddComponent<Countdowntimer>();
    screens->ShowAdPanel();
    // The offer lasts 10 seconds: still up at 9.9 s with no ad asked for, gone at 10.1 s with one
    // request made.
    RunFor(9.9);
    EXPECT_TRUE(Shown(screens->AdPanel));
    EXPECT_EQ(ads->interstitials, 0);
    RunFor(0.2);
    EXPECT_FALSE(Shown(screens->AdPanel));
    EXPECT_EQ(ads->interstitials, 1);
    EXPECT_TRUE(timer->IsInvoking("ShowPanel"));
    // About 119.1 s after the panel closed it must still be hidden; 1.5 s later the 120 seconds
    // are over.
    RunFor(119.0);
    EXPECT_FALSE(Shown(screens->AdPanel));
    RunFor(1.5);
    EXPECT_TRUE(Shown(screens->AdPanel));
    // The panel has been back for roughly half a second, so a restarted count lies less than one
    // second below its start value, while a count left at its end would not.
    EXPECT_GT(timer->currentime, timer->startingtime - 1.0f) << "enabling restarts the count";
}

TEST_F(ScreensTest, OrganicPlayersNeverGetTheTimedAdOffer) {
    // The menu scene and these screens were built with OrganicUser 0 and the ads switch off
    // (no remote values): no offer is scheduled.
    EXPECT_FALSE(screens->IsInvoking("ShowAdPanel"));
    // Set before the load, because the new screens settle whether to schedule the offer while they
    // start up.
    PrefsManager::SetOrganicUser(1);
    engine->LoadSceneNow("LevelB");
    StepFrame();
    EXPECT_FALSE(UiManagerObject_ZQ::instance->IsInvoking("ShowAdPanel"));
}

TEST_F(ScreensTest, ModeReactionRunsOncePerSwitch) {
    // Subscribed when enabled and again before the first frame: still one reaction.
    const size_t listeners = GameManager::OnVehicleInteraction.listenerCount();
    screens->gameObject().SetActive(false);
    EXPECT_EQ(GameManager::OnVehicleInteraction.listenerCount(), listeners - 1);
}

}  // namespace
}  // namespace citydrive
