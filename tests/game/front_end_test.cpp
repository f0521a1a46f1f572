/*
 * Drives the front-end screens (main menu, daily rewards, video store, onboarding) as a player
 * would and checks what they show, save and pay. Each group has a fixture that builds a bare
 * screen in a test engine, and the tests then call its click handlers directly. Saved preferences
 * link one step to the next: tests write them before a screen opens or takes its first frame, and
 * read them back after a click. Rewarded videos take a shared path, in which a screen leaves a
 * code in RewardRequests and Data_ZQ pays according to it.
 */
#include "engine/app/Application.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/garage/StoreScript.h"
#include "game/menus/DailyRewards.h"
#include "game/menus/MainMenuZQ.h"
#include "game/menus/OnboardingManager.h"
#include "tests/support/EngineFixture.h"

#include <chrono>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// ---- the main menu's settings -------------------------------------------------------------

class MainMenuTest : public engine::testing::EngineFixture {
  protected:
    // The menu with its marks and slider, opened on a device of `memoryMB`.
    MainMenuZQ& Open(int memoryMB) {
        // The memory size is set before the menu is activated, since the menu picks its quality on
        // opening. The marks and the slider are wired while it is inactive for the same reason.
        engine->application().device.memoryMB = memoryMB;
        GameObject* go = Create("Menu");
        go->SetActive(false);
        menu = go->AddComponent<MainMenuZQ>();
        for (auto* mark :
             {&menu->lMark, &menu->MMark, &menu->HMark, &menu->arrow, &menu->steering, &menu->tild})
            *mark = Create("Mark", &go->transform());
        GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
        menu->volume_value = engine::CreateSlider(canvas->transform(), "Volume", engine::Vec2(0));
        go->SetActive(true);
        return *menu;
    }
    // Switching the same object off and on runs the menu's opening code again, so saved settings
    // are applied afresh while the wired fields stay.
    void Reopen() {
        menu->gameObject().SetActive(false);
        menu->gameObject().SetActive(true);
    }
    static bool Shown(const engine::Ref<GameObject>& mark) { return mark->activeSelf(); }

    MainMenuZQ* menu = nullptr;
};

// The limit is inclusive: 2560 MB is forced to low, 2561 MB is not. The two scales run in opposite
// directions: saved quality 0 is high and sets engine level 6, saved quality 2 is low and sets
// engine level 0.
TEST_F(MainMenuTest, ASmallDeviceGetsLowQualityAtEveryOpeningAndOneMBMoreKeepsTheChoice) {
    PrefsManager::SetGameQuality(0);
    MainMenuZQ& small = Open(2560);
    EXPECT_EQ(PrefsManager::GetGameQuality(), 2);
    EXPECT_EQ(engine->application().qualityLevel, 0);
    EXPECT_TRUE(Shown(small.lMark));
    EXPECT_FALSE(Shown(small.HMark));
    // The player picks high; the next opening takes it back to low.
    small.QualityClick(0);
    EXPECT_EQ(engine->application().qualityLevel, 6);
    Reopen();
    EXPECT_EQ(PrefsManager::GetGameQuality(), 2);
    EXPECT_EQ(engine->application().qualityLevel, 0);

    // The first menu is closed here because Open builds a second one and points `menu` at it. The
    // saved choice goes back to high, so the low value forced above cannot leak into the second
    // half.
    menu->gameObject().SetActive(false);
    PrefsManager::SetGameQuality(0);
    MainMenuZQ& big = Open(2561);
    EXPECT_EQ(PrefsManager::GetGameQuality(), 0);
    EXPECT_EQ(engine->application().qualityLevel, 6);
    EXPECT_TRUE(Shown(big.HMark));
    EXPECT_FALSE(Shown(big.lMark));
}

TEST_F(MainMenuTest, TheModeChoiceTakesTheMenuCanvasPlaceOnlyWhenItIsAScreenOfItsOwn) {
    // Play and the return for a mode choice (saved "ComeForModeSelection") open it alike.
    for (const bool ownScreen : {false, true})
        for (const bool fromSave : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "own screen " << ownScreen << ", saved " << fromSave);
            MainMenuZQ& m = Open(4096);
            GameObject* canvas = Create("MenuCanvas");
            // With a parent, the mode choice is a child of the menu canvas, and hiding the canvas
            // would hide it too. That is why the canvas must stay on in that case, and why the
            // check below uses activeInHierarchy rather than activeSelf.
            GameObject* modes = Create("Modes", ownScreen ? nullptr : &canvas->transform());
            modes->SetActive(false);
            m.MenuCanvas = canvas;
            m.Modes = modes;
            if (fromSave) {
                // The canvas and modes were assigned after Open had activated the menu, so the
                // saved flag needs a reopening to take effect. The opening uses the flag up,
                // setting it back to 0, so the mode choice comes up once for each request.
                PrefsManager::SetComeForModeSelection(1);
                Reopen();
                EXPECT_EQ(PrefsManager::GetComeForModeSelection(), 0);
            } else {
                m.PlayButtonClick();
            }
            EXPECT_TRUE(modes->activeInHierarchy());
            EXPECT_EQ(canvas->activeSelf(), !ownScreen);
            // Each round opens its own menu, so this one is closed before the next is built.
            m.gameObject().SetActive(false);
        }
}

// The saved numbers are 0 for arrows, 1 for steering and 2 for tilt. A step wraps at both ends: 0
// - 1 gives 2, and 2 + 1 gives 0.
TEST_F(MainMenuTest, TheControlSchemeStepsRoundBothWaysAndIsSaved) {
    PrefsManager::SetControlls(0);
    MainMenuZQ& m = Open(4096);
    EXPECT_TRUE(Shown(m.arrow));
    m.ControlClick(-1);  // back from arrows: tilt
    EXPECT_EQ(PrefsManager::GetControlls(), 2);
    EXPECT_TRUE(Shown(m.tild));
    EXPECT_FALSE(Shown(m.arrow));
    m.ControlClick(1);  // on from tilt: arrows
    EXPECT_EQ(PrefsManager::GetControlls(), 0);
    EXPECT_TRUE(Shown(m.arrow));
    EXPECT_FALSE(Shown(m.tild));
    m.ControlClick(1);
    EXPECT_EQ(PrefsManager::GetControlls(), 1);
    EXPECT_TRUE(Shown(m.steering));
    // The next opening shows the saved scheme.
    Reopen();
    EXPECT_TRUE(Shown(m.steering));
    EXPECT_FALSE(Shown(m.arrow));
}

TEST_F(MainMenuTest, TheVolumeGoesToTheListenerAndMutingKeepsIt) {
    PrefsManager::SetSound(0.8f);
    MainMenuZQ& m = Open(4096);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(*engine), 0.8f);
    EXPECT_FLOAT_EQ(m.volume_value->value(), 0.8f);
    // The slider is moved silently and the handler called by hand, so the checks below show the
    // work of SettingVolume alone: it reads the slider, then sets the listener and the saved
    // value.
    m.volume_value->SetValueWithoutNotify(0.3f);
    m.SettingVolume();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(*engine), 0.3f);
    EXPECT_FLOAT_EQ(PrefsManager::GetSound(), 0.3f);
    // Muting saves 0 and leaves the listener and the slider; the next opening applies 0.
    m.MuteEvent();
    EXPECT_FLOAT_EQ(PrefsManager::GetSound(), 0.0f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(*engine), 0.3f);
    EXPECT_FLOAT_EQ(m.volume_value->value(), 0.3f);
    Reopen();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(*engine), 0.0f);
    // Unmuting saves full volume, not the 0.3 chosen before the mute.
    m.UnMuteEvent();
    EXPECT_FLOAT_EQ(PrefsManager::GetSound(), 1.0f);
}

TEST_F(MainMenuTest, TheStoreLinksOpenOnlyAsWebAddresses) {
    MainMenuZQ& m = Open(4096);
    m.rateUsLink = "https://example.org/app?id=1";
    m.moreGamesLink = "file:///etc/passwd";
    m.RateUsButtonEvent();
    m.MoreGamesEvent();
    // Both buttons were pressed but one address was opened: the file: link is dropped without an
    // entry, so the https link is at index 0.
    ASSERT_EQ(engine->application().OpenedUrls().size(), 1u);
    EXPECT_EQ(engine->application().OpenedUrls()[0], "https://example.org/app?id=1");
}

// Claim takes a day counted from 1, hence table[day - 1]. The seven claims run with no time
// passing between them, as the menu just pays the day it is given; the one-a-day rule is kept by
// DailyRewards. The sum reaches 15500.
TEST_F(MainMenuTest, TheDailyClaimPaysItsDayAndNothingForADayPastTheTable) {
    MainMenuZQ& m = Open(4096);
    PrefsManager::SetCoinsValue(0);
    const int table[] = {500, 1000, 1500, 2000, 2500, 3000, 5000};
    int total = 0;
    for (int day = 1; day <= 7; ++day) {
        m.Claim(day);
        total += table[day - 1];
        EXPECT_EQ(PrefsManager::GetCoinsValue(), total) << "day " << day;
    }
    // 8 and 0 are the nearest days outside the table on either side, so an index slip at one end
    // would change the total.
    m.Claim(8);
    m.Claim(0);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), total);
}

// ---- the daily-reward window --------------------------------------------------------------

class DailyRewardsTest : public engine::testing::EngineFixture {
  protected:
    // The clock is a static function, replaced here by one that reads this fixture's `now`, so
    // tests move time with Later instead of waiting. The listener records claimed days in order,
    // and the closing StepFrame gives the component a frame with its fields filled.
    void SetUp() override {
        DailyRewards::Now = [this] { return now; };
        GameObject* go = Create("DailyRewards");
        rewards = go->AddComponent<DailyRewards>();
        rewards->coins = {500, 1000, 1500, 2000, 2500, 3000, 5000};
        rewards->window = Create("Window", &go->transform());
        rewards->claimedPanel = Create("Claimed", &go->transform());
        rewards->onClaim.AddListener([this](int day) { claimed.push_back(day); });
        StepFrame();
    }
    // The replaced clock captures this fixture and would outlive it, so the system clock, cut to
    // whole seconds, is put back before the fixture goes.
    void TearDown() override {
        DailyRewards::Now = [] {
            return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
        };
        EngineFixture::TearDown();
    }
    void Later(std::chrono::hours hours) { now += hours; }

    // A fixed starting moment keeps the results the same whenever the tests run.
    DailyRewards::DateTime now{std::chrono::seconds{1'800'000'000}};
    DailyRewards* rewards = nullptr;
    std::vector<int> claimed;
};

TEST_F(DailyRewardsTest, DaysFollowOneADayAndAMissedDayStartsAgain) {
    using std::chrono::hours;
    ASSERT_TRUE(rewards->RewardReady());
    EXPECT_EQ(rewards->StateOf(1), DailyRewards::DayState::Today);
    EXPECT_EQ(rewards->StateOf(2), DailyRewards::DayState::Locked);
    ASSERT_TRUE(rewards->ClaimToday());
    EXPECT_EQ(rewards->currentRewardPrice, 500);
    // Not again the same day; the timer counts to the next claim.
    EXPECT_FALSE(rewards->ClaimToday());
    EXPECT_EQ(rewards->StateOf(1), DailyRewards::DayState::Claimed);
    Later(hours(23));
    // The wait runs 24 hours from the claim itself, not to midnight: after 23 hours, 3600 seconds
    // are left.
    EXPECT_EQ(rewards->Remaining(), std::chrono::seconds(3600));
    EXPECT_EQ(DailyRewards::TimerLabel(rewards->Remaining()), "Next reward in 1:00:00");
    // Exactly 24 hours after the claim the next day is open; the limit itself counts as ready.
    Later(hours(1));
    ASSERT_TRUE(rewards->ClaimToday());
    EXPECT_EQ(rewards->currentRewardPrice, 1000);
    // Two days away: day 1 again.
    Later(hours(49));
    // 49 hours have passed since the day 2 claim, more than two full days, so the run is broken
    // and day 3 is not offered.
    EXPECT_EQ(rewards->NextDay(), 1);
    ASSERT_TRUE(rewards->ClaimToday());
    EXPECT_EQ(claimed, (std::vector<int>{1, 2, 1}));
}

// The claims are exactly 24 hours apart, so no day is missed, and the return to day 1 comes from
// reaching the end of the seven-day table.
TEST_F(DailyRewardsTest, TheWeekStartsOverAfterItsLastDay) {
    for (int day = 1; day <= 7; ++day) {
        ASSERT_TRUE(rewards->ClaimToday()) << "day " << day;
        Later(std::chrono::hours(24));
    }
    EXPECT_EQ(rewards->NextDay(), 1);
    ASSERT_TRUE(rewards->ClaimToday());
    EXPECT_EQ(claimed.back(), 1);
    EXPECT_EQ(rewards->currentRewardPrice, 500);
}

TEST_F(DailyRewardsTest, TheDoubledClaimPaysOnceThroughRewardCode14) {
    GameObject* dispatch = Create("Data");
    dispatch->AddComponent<Data_ZQ>();
    PrefsManager::SetCoinsValue(100);
    ASSERT_TRUE(rewards->ClaimToday());  // the menu pays the day; here only the double
    // The code is written by hand in place of the double button. ClaimToday put nothing in the
    // wallet, so the balance goes from 100 to 600 through the dispatch alone, by the 500 of day 1.
    RewardRequests::pendingCode = 14;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 600);
    EXPECT_FALSE(rewards->window->activeSelf());
    // A second video for the same claim pays nothing.
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 600);
    // The pending code is static and would carry over into later tests.
    RewardRequests::pendingCode = 0;
}

// ---- the video store ----------------------------------------------------------------------

class StoreTest : public engine::testing::EngineFixture {
  protected:
    // The lists run in parallel, one entry per offer: offer 0 pays 500 for one video, offer 1 pays
    // 2000 for three. No frame is run here, so that a test can save earlier progress before the
    // store's first frame reads it.
    void SetUp() override {
        Create("Data")->AddComponent<Data_ZQ>();
        GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
        GameObject* go = Create("Store");
        store = go->AddComponent<StoreScript>();
        store->numberOfvideo = {1, 3};
        store->reward = {500, 2000};
        for (int i = 0; i < 2; ++i) {
            store->watchvideoCount.push_back(engine::CreateText(
                canvas->transform(), "Progress", "", engine::Vec2(0), engine::Vec2(100)));
            store->rewardText.push_back(engine::CreateText(canvas->transform(), "Coins", "",
                                                           engine::Vec2(0), engine::Vec2(100)));
        }
    }
    void TearDown() override {
        RewardRequests::pendingCode = 0;
        EngineFixture::TearDown();
    }
    // A video watched towards `offer`, paid through the dispatch as a watched video is.
    void Watch(int offer) {
        store->ShowRewardedAd(offer);  // no ad manager here: only the code is written
        // Both offers use code 6, so the code does not tell which one is being paid; the store has
        // to keep the offer chosen in ShowRewardedAd. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_EQ(RewardRequests::pendingCode, 6);
        Data_ZQ::RewardedAdWatched();
    }
    StoreScript* store = nullptr;
};

TEST_F(StoreTest, AnOfferPaysWhenItsCountIsReachedAndNotBefore) {
    // Saved keys count offers from 1, so index 1 is stored under GetWatchVideo2. From 1, the first
    // video gives 2 of 3 and no coins; the second reaches 3, pays 2000 and sets the count back to
    // 0.
    PlayerPrefs::SetInt("GetWatchVideo2", 1);  // progress from an earlier session
    PrefsManager::SetCoinsValue(0);
    StepFrame();
    EXPECT_EQ(store->watchvideoCount[1]->text(), "1 / 3");
    EXPECT_EQ(store->rewardText[1]->text(), "2000");
    Watch(1);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
    EXPECT_EQ(store->watchvideoCount[1]->text(), "2 / 3");
    EXPECT_EQ(PlayerPrefs::GetInt("GetWatchVideo2"), 2);
    Watch(1);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 2000);
    EXPECT_EQ(store->watchvideoCount[1]->text(), "0 / 3");
    EXPECT_EQ(PlayerPrefs::GetInt("GetWatchVideo2"), 0);
    // The one-video offer pays at once; the other offer's count is untouched.
    Watch(0);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 2500);
    EXPECT_EQ(PlayerPrefs::GetInt("GetWatchVideo2"), 0);
}

// One more video makes the count 8 against a need of 3, so the store must test for at least the
// need; a test for equality would never pay again. The surplus is dropped: the count returns to 0,
// not to 5.
TEST_F(StoreTest, ACountLeftAboveTheNeedStillPaysOnTheNextVideo) {
    PlayerPrefs::SetInt("GetWatchVideo2", 7);  // the offer once needed more videos
    PrefsManager::SetCoinsValue(0);
    StepFrame();
    Watch(1);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 2000);
    EXPECT_EQ(PlayerPrefs::GetInt("GetWatchVideo2"), 0);
}

// ---- onboarding ---------------------------------------------------------------------------

TEST(OnboardingRules, ANameAndAWholeAgeInRangeAreNeeded) {
    struct Case {
        const char* name;
        const char* age;
        bool ok;
    };
    // Both ends of the range, 5 and 120, are allowed, and 4 and 121 are not. The age must be a
    // number to its last character, which rules out 19a, and a value too large for an int must be
    // refused rather than wrapped into range.
    for (const Case& c :
         {Case{"Ann", "19", true}, Case{"  Ann ", "5", true}, Case{"Ann", "120", true},
          Case{"", "19", false}, Case{"   ", "19", false}, Case{"Ann", "", false},
          Case{"Ann", "abc", false}, Case{"Ann", "19a", false}, Case{"Ann", "-3", false},
          Case{"Ann", "4", false}, Case{"Ann", "121", false}, Case{"Ann", "99999999999", false}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.age);
        // ProfileProblem returns an optional, where no value means the profile is good; hence the
        // negation.
        EXPECT_EQ(!OnboardingManager::ProfileProblem(c.name, c.age, 5, 120).has_value(), c.ok);
    }
    // Blanks go from the ends only; the one between the two names stays.
    EXPECT_EQ(OnboardingManager::TrimmedName("  Ann Lee "), "Ann Lee");
}

class OnboardingTest : public engine::testing::EngineFixture {
  protected:
    // The inputs are wired before activation, because opening the screen writes the sample profile
    // into them.
    void SetUp() override {
        GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
        GameObject* go = Create("Onboarding");
        go->SetActive(false);
        onboarding = go->AddComponent<OnboardingManager>();
        onboarding->nameInput =
            engine::CreateInputField(canvas->transform(), "Name", engine::Vec2(0));
        onboarding->ageInput =
            engine::CreateInputField(canvas->transform(), "Age", engine::Vec2(0));
        onboarding->messageText = engine::CreateText(canvas->transform(), "Message", "",
                                                     engine::Vec2(0), engine::Vec2(100));
        // No scene is set up under this name here, so a successful save leaves the onboarding
        // objects in place to be checked.
        onboarding->mainMenuSceneName = "NoSuchMenu";
        go->SetActive(true);
    }
    OnboardingManager* onboarding = nullptr;
};

TEST_F(OnboardingTest, BadInputIsRefusedWithAMessageAndSavesNothing) {
    struct Case {
        const char* name;
        const char* age;
        const char* message;
    };
    // Each row breaks one field and leaves the other good, so the message has to name the right
    // one. The keys are looked up after every refusal, so a save made before the checks would
    // show.
    for (const Case& c : {Case{"", "20", "Please enter your name"},
                          Case{"Ann", "", "Please enter your age as a whole number"},
                          Case{"Ann", "200", "Please enter an age from 5 to 120"}}) {
        SCOPED_TRACE(c.message);
        onboarding->nameInput->SetText(c.name);
        onboarding->ageInput->SetText(c.age);
        onboarding->OnSaveProfile();
        EXPECT_EQ(onboarding->messageText->text(), c.message);
        EXPECT_TRUE(onboarding->messageText->gameObject().activeSelf());
        for (const char* key : {"PlayerName", "PlayerAge", "PlayerGender", "ProfileFill"})
            EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
    // The screen opened with a sample profile in the fields, and saved none of it.
    onboarding->nameInput->SetText("  Zoe ");
    onboarding->ageInput->SetText("33");
    // The gender comes from its own button, not from a field, and is stored with exactly the
    // spelling checked below.
    onboarding->ForFeMale();
    onboarding->OnSaveProfile();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Zoe");
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerAge"), 33);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerGender"), "FeMale");
    EXPECT_EQ(PrefsManager::GetProfileFill(), 1);
    // A good save also hides the message left by the last refused one.
    EXPECT_FALSE(onboarding->messageText->gameObject().activeSelf());
}

// Because the opening fills both fields, the test above writes name and age before each save; a
// field left alone would still hold a valid sample value.
TEST_F(OnboardingTest, TheScreenOpensOnTheSampleProfileWithoutSavingIt) {
    EXPECT_EQ(onboarding->nameInput->text(), "Player001");
    EXPECT_EQ(onboarding->ageInput->text(), "19");
    EXPECT_EQ(onboarding->gender, "Male");
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerAge"));
}

}  // namespace
}  // namespace citydrive
