/*
 * Drives the prize wheel and the menu's coin wheel through whole spins, and checks that faulty
 * wheel data is refused. The prize wheel runs on a calendar moved by hand, while frames are
 * stepped to play the turn, the wait and the win panel. A test sets the stored balances and the
 * payment switches, opens the screen, spins by button or straight to a segment, then collects and
 * reads the balances back. Stored preferences, the clock function and the pending reward code live
 * outside the screen, so tests set the ones they depend on.
 */
#include "content/ContentData.h"
#include "content/FortuneWheelScreen.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/GameSounds.h"
#include "game/core/RewardRequests.h"
#include "game/core/Wallet.h"
#include "game/gameplay/Data_ZQ.h"
#include "game/garage/FortuneWheel.h"
#include "game/garage/SpiningManager.h"
#include "game/garage/TimerForSpin.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/data/DataFile.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace citydrive::content {
namespace {

using namespace engine;
using namespace std::chrono;
using Seconds = TimerForSpin::Seconds;

// The wheel screen as the menu builds it, from the game's own wheel.json, on a manual calendar.
class FortuneWheelTest : public engine::testing::EngineFixture {
  protected:
    // Sounds and the clock are in place before the screen is built. The clock function captures
    // this fixture, so a test moves time by changing its calendar, and stepping frames does not
    // advance it.
    void SetUp() override {
        log::SetEnabled(false);
        RegisterSounds(ClipLibrary::Default());
        TimerForSpin::Now = [this] { return calendar; };
        screen = BuildFortuneWheelScreen(*engine, 10);
        wheel = screen->GetComponent<FortuneWheel>();
    }
    // The base teardown runs first, while the replaced clock still refers to a living fixture. The
    // real clock is then put back, because the static function would otherwise keep a pointer to a
    // destroyed object.
    void TearDown() override {
        EngineFixture::TearDown();
        TimerForSpin::Now = [] { return floor<Seconds>(system_clock::now()); };
        RewardRequests::pendingCode = 0;
    }
    // Opens the screen with the payment switches given (the data's are all on).
    void Open(bool saved, bool coins, bool timed) {
        // The switches are set before the screen is activated, so its opening and first frame
        // already run with them.
        wheel->availableTurn = saved;
        wheel->coinsTurn = coins;
        wheel->timedTurn = timed;
        screen->SetActive(true);
        StepFrame();
    }
    // The turn, the wait and the win panel.
    void SpinTo(int target) {
        // Starts a turn to a chosen segment without going through payment or the random draw. The
        // extra 3.5 s covers the wait after the turn, so the win panel is up on return.
        wheel->StartSpinTo(target);
        RunFor(wheel->duration + 3.5);
    }
    int Coins() const { return Wallet::Of(*engine).coins(); }
    std::string Label() const { return wheel->spinLabel->text(); }
    bool Shown(const char* path) const {
        // A path that finds no object counts as not shown, so a misspelt path passes a check that
        // expects false.
        GameObject* go = FindUiObject(*engine, std::string("FortuneWheelScreen/") + path);
        return go && go->activeInHierarchy();
    }
    // Where segment `i`'s axis points now, degrees from the pointer (the top), -180..180.
    float SegmentOffPointer(int i) const {
        const Transform* segment = wheel->wheelPartsParent->GetChild(size_t(i));
        // Turns the segment's up axis into an angle from vertical, positive anticlockwise: up (0,
        // 1) gives 0, (-1, 0) gives 90 and (1, 0) gives -90.
        const Vec3 up = segment->rotation() * Vec3(0.0f, 1.0f, 0.0f);
        return std::atan2(-up.x, up.y) * math::kRad2Deg;
    }

    TimerForSpin::DateTime calendar = sys_days{year{2026} / 12 / 25} + hours(12);
    GameObject* screen = nullptr;
    FortuneWheel* wheel = nullptr;
};

TEST_F(FortuneWheelTest, EveryDrawStopsWithItsSegmentUnderThePointer) {
    PlayerPrefs::SetInt("Spins", 0);
    Open(false, false, false);
    const WheelContent& data = Content().wheel;
    // The targets below run from 0 to 11 and index both the wheel and its data, so the count is
    // settled first.
    ASSERT_EQ(wheel->rewardCount(), FortuneWheel::kStoppingPositions);
    // Out of order, so each spin starts where another stopped.
    for (int target : {0, 7, 3, 11, 1, 9, 5, 2, 10, 4, 8, 6}) {
        SCOPED_TRACE(target);
        SpinTo(target);
        EXPECT_NEAR(SegmentOffPointer(target), 0.0f, 0.01f);
        EXPECT_EQ(wheel->SelectedReward(), target);
        EXPECT_EQ(wheel->SelectedPrize(), data.segments[size_t(target)].prize);
        EXPECT_TRUE(Shown("WinPanel"));
        // Collecting closes the panel and finishes this round before the next target is spun.
        wheel->GiveReward();
        EXPECT_FALSE(Shown("WinPanel"));
    }
}

TEST_F(FortuneWheelTest, TheTurnEasesOutAndEndsExactlyAfterItsDuration) {
    Open(false, false, false);
    wheel->StartSpinTo(4);
    // The turn only goes forward, fast at first and slowly at the end.
    float last = 0.0f, firstSecond = 0.0f, beforeLastSecond = 0.0f;
    double elapsed = 0.0;
    float unwrapped = 0.0f;
    // Stops half a second before the end, so the samples all fall inside the turn; the remainder
    // is run after the loop.
    while (elapsed < wheel->duration - 0.5) {
        StepFrame();
        elapsed += kFrame;
        // The angle wraps at a full turn, so a step from 350 to 10 reads as -340 and becomes 20. A
        // small step backwards, such as -5, is above the -180 limit, stays negative and fails the
        // check.
        float step = wheel->WheelAngle() - last;
        if (step < -180.0f)
            step += 360.0f;
        EXPECT_GE(step, 0.0f);
        unwrapped += step;
        last = wheel->WheelAngle();
        if (elapsed <= 1.0)
            firstSecond = unwrapped;
        if (elapsed <= wheel->duration - 1.0)
            beforeLastSecond = unwrapped;
    }
    // Whole turns plus the way to segment 4. With 5 turns and 30 degrees a segment that is 1800 +
    // 120 = 1920, so the first second must cover more than 288 degrees and the last less than half
    // of what the first did.
    const float total = float(wheel->speedMultiplier) * 360.0f + 4.0f * wheel->anglePerReward();
    EXPECT_GT(firstSecond, total * 0.15f);
    EXPECT_LT(total - beforeLastSecond, firstSecond * 0.5f);
    RunFor(1.0);
    // The wheel's angle leaves out the full turns, so it ends at segment 4's own angle and not at
    // the total above.
    EXPECT_NEAR(wheel->WheelAngle(), 4.0f * wheel->anglePerReward(), 0.01f);
}

TEST_F(FortuneWheelTest, TheLightRingLeavesPositionsSevenToThirteenEmpty) {
    Open(false, false, false);
    const int lights = Content().wheel.lights;
    ASSERT_EQ(wheel->lightCount(), lights);
    // The division is between integers: 24 lights make 31 positions, and 360 / 31 gives 11
    // degrees, not 11.6.
    EXPECT_EQ(wheel->anglePerLight(), float(360 / (lights + 7)));
    const std::vector<int>& positions = wheel->lightPositions();
    // A set drops duplicates, so a size equal to the number of lights proves that no two share a
    // position. For 24 lights the taken ones are 0 to 6 and 14 to 30.
    std::set<int> taken(positions.begin(), positions.end());
    EXPECT_EQ(taken.size(), size_t(lights));
    for (int p = 0; p < lights + 7; ++p)
        EXPECT_EQ(taken.count(p), (p >= 7 && p <= 13) ? 0u : 1u) << "position " << p;
    for (int i = 0; i < lights; ++i) {
        const Transform* light = wheel->lightsParent->GetChild(size_t(i));
        const float expected = -float(positions[size_t(i)]) * wheel->anglePerLight();
        const Quat want = math::Euler(0.0f, 0.0f, expected);
        // A quaternion and its negative are the same rotation, so the absolute value of the dot
        // product is compared.
        EXPECT_GT(std::abs(glm::dot(light->localRotation(), want)), 0.9999f) << "light " << i;
    }
}

TEST_F(FortuneWheelTest, APressThatCannotBePaidSpinsNothingAndOffersTheVideo) {
    struct Case {
        const char* what;
        int spins, coins;
        bool saved, buy, timed;
        bool countdownRunning;
    };
    const Case cases[] = {
        {"no spins left", 0, 0, true, false, false, false},
        {"one coin short", 0, 299, false, true, false, false},
        {"saved spins and coin spins off", 5, 5000, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt("Spins", c.spins);
        PlayerPrefs::SetInt("COINSEARNED", c.coins);
        // Closing the screen first makes each case open it afresh. The wheel keeps its own count
        // of spins beside the stored one, so both are set to the case's number.
        screen->SetActive(false);
        wheel->spinAvailable = c.spins;
        Open(c.saved, c.buy, c.timed);
        wheel->CheckSpinAvailable();
        // Cleared after opening, so the code found below can only have been set by the click.
        RewardRequests::pendingCode = 0;
        EXPECT_EQ(Label(), "Get Spins");
        EXPECT_TRUE(Shown("SpinButton/VideoIcon"));
        // The button asks for the video of two spins.
        ASSERT_TRUE(Click(*engine, "FortuneWheelScreen/SpinButton"));
        StepFrames(2);
        EXPECT_FALSE(wheel->spinning());
        EXPECT_EQ(RewardRequests::pendingCode, 17);
        EXPECT_EQ(Coins(), c.coins);
        EXPECT_EQ(PlayerPrefs::GetInt("Spins", 0), c.spins);
    }
}

TEST_F(FortuneWheelTest, SpinsAreTakenFromSavedSpinsThenCoinsAtExactlyTheCost) {
    // One saved spin and exactly the price of one coin spin: the first press must use the spin and
    // leave the coins alone, the second must take the coins down to zero.
    PlayerPrefs::SetInt("Spins", 1);
    PlayerPrefs::SetInt("COINSEARNED", 300);
    Open(true, true, false);
    EXPECT_EQ(Label(), "Spin Left: 1");
    wheel->onClickSpinNow();
    EXPECT_TRUE(wheel->spinning());
    // The default of -1 tells a stored zero from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("Spins", -1), 0);
    EXPECT_EQ(Coins(), 300);
    RunFor(wheel->duration + 3.5);
    const std::string prize = wheel->SelectedPrize();
    // A "lost" result pays nothing, so collecting it leaves the 300 coins for the next spin
    // whatever was drawn. The real prize goes back into the list afterwards.
    wheel->prizes[size_t(wheel->SelectedReward())] = "lost";  // keep the balance known
    wheel->GiveReward();
    wheel->prizes[size_t(wheel->SelectedReward())] = prize;
    EXPECT_EQ(wheel->spinType, 3);
    EXPECT_EQ(Label(), "Spin And Win");
    wheel->onClickSpinNow();
    EXPECT_TRUE(wheel->spinning());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("COINSEARNED", -1), 0);
}

TEST_F(FortuneWheelTest, TheCountdownHoldsTheButtonUntilItIsOverThenSpinsForFree) {
    PlayerPrefs::SetInt("Spins", 0);
    PlayerPrefs::SetInt("COINSEARNED", 0);
    // The countdown started a minute ago.
    PlayerPrefs::SetString("TIMER_KEY", TimerForSpin::Format(calendar - minutes(1)));
    // Free spins only, so whatever the prize the next spin waits for the countdown.
    Open(false, false, true);
    StepFrame();
    const Seconds length = TimerForSpin::nextFreeTurn;
    EXPECT_EQ(length, hours(Content().wheel.countdownHours) +
                          minutes(Content().wheel.countdownMinutes) +
                          Seconds(Content().wheel.countdownSeconds));
    // The saved start is one minute old, so the label shows the full length less that minute: 29
    // minutes left of a 30 minute countdown.
    EXPECT_EQ(Label(), TimerForSpin::Label(length - minutes(1)));
    EXPECT_FALSE(wheel->spinButton->interactable());
    wheel->onClickSpinNow();
    EXPECT_FALSE(wheel->spinning());

    // Together with the minute already gone, this brings the calendar to one second before the
    // end. The next second lands exactly on zero, where the spin must already be free.
    calendar += length - minutes(1) - Seconds(1);
    StepFrame();
    EXPECT_EQ(Label(), "Next Free Spin: 0:00:01");
    EXPECT_FALSE(wheel->spinButton->interactable());
    calendar += Seconds(1);
    StepFrame();
    EXPECT_EQ(Label(), "Spin And Win");
    EXPECT_TRUE(wheel->spinButton->interactable());
    ASSERT_TRUE(Click(*engine, "FortuneWheelScreen/SpinButton"));
    StepFrames(2);
    EXPECT_TRUE(wheel->spinning());

    // The free spin taken starts the next countdown: no second free spin after the prize.
    EXPECT_EQ(PlayerPrefs::GetString("TIMER_KEY"), TimerForSpin::Format(calendar));
    RunFor(wheel->duration + 3.5);
    wheel->GiveReward();
    wheel->onClickSpinNow();
    EXPECT_FALSE(wheel->spinning());
}

TEST_F(FortuneWheelTest, AnUnreadableSavedStartCountsAsOver) {
    PlayerPrefs::SetInt("Spins", 0);
    PlayerPrefs::SetInt("COINSEARNED", 0);
    for (const char* text : {"garbage", "", "02/30/2026 10:00:00", "12/25/2026 10:00",
                             "12/25/2026 10:00:00 extra", "13/01/2026 10:00:00"}) {
        SCOPED_TRACE(text);
        // Parsing is strict: an impossible day or month, absent seconds and trailing text are
        // refused like plain garbage. The result is the earliest time, which makes the countdown
        // long over rather than never ending.
        EXPECT_EQ(TimerForSpin::Parse(text), TimerForSpin::Earliest());
    }
    EXPECT_EQ(TimerForSpin::Parse(TimerForSpin::Format(calendar)), calendar);
    PlayerPrefs::SetString("TIMER_KEY", "not a date");
    Open(false, false, true);
    StepFrame();
    EXPECT_EQ(Label(), "Spin And Win");
    EXPECT_TRUE(wheel->spinButton->interactable());
    wheel->onClickSpinNow();
    EXPECT_TRUE(wheel->spinning());
}

TEST_F(FortuneWheelTest, PausingSavesTheCountdownsStartAndFlushesTheStore) {
    PlayerPrefs::SetInt("Spins", 0);
    Open(false, false, true);
    StepFrame();
    engine->SetApplicationPaused(true);
    EXPECT_EQ(PlayerPrefs::GetString("TIMER_KEY"), TimerForSpin::Format(calendar));
    // No unsaved entries may remain after the pause, because a paused application can be ended
    // without another chance to write.
    EXPECT_EQ(PlayerPrefs::Store().DirtyCount(), 0u);
}

// Gives the first segment with this prize, or -1 when there is none; callers check for that before
// spinning to it.
int SegmentOf(const char* prize) {
    const auto& segments = Content().wheel.segments;
    for (size_t i = 0; i < segments.size(); ++i)
        if (segments[i].prize == prize)
            return int(i);
    return -1;
}

TEST_F(FortuneWheelTest, TheDoubledPrizePaysTwiceTheAmountOnce) {
    PlayerPrefs::SetInt("COINSEARNED", 50);
    Open(false, false, false);
    const int thousand = SegmentOf("1000");
    ASSERT_GE(thousand, 0);
    SpinTo(thousand);
    ASSERT_EQ(wheel->SelectedPrize(), "1000");
    // Pays 2 * 1000 on top of the 50 and uses up the result, so the order of later calls does not
    // matter. The second round collects first and then doubles, and must add just 1000, giving
    // 3050.
    wheel->GiveDoubleReward();
    EXPECT_EQ(Coins(), 50 + 2000);
    // A second payment, a late video or the collect button finds nothing left to pay.
    wheel->GiveDoubleReward();
    wheel->GiveReward();
    EXPECT_EQ(Coins(), 50 + 2000);
    // The label counts up to the balance in a second and a half.
    RunFor(1.6);
    EXPECT_EQ(wheel->coinsText->text(), "2,050");

    SpinTo(thousand);
    wheel->GiveReward();
    wheel->GiveDoubleReward();
    EXPECT_EQ(Coins(), 2050 + 1000);
}

TEST_F(FortuneWheelTest, EachPrizePaysItsColumn) {
    struct Case {
        const char* prize;
        int coins, spins, pans, skateboards;  // collected; doubled gives twice (jackpot once)
    };
    const Case cases[] = {
        {"100", 100, 0, 0, 0},      {"150", 150, 0, 0, 0},      {"2000", 2000, 0, 0, 0},
        {"3000", 3000, 0, 0, 0},    {"spin", 0, 1, 0, 0},       {"pan", 0, 0, 2, 0},
        {"skateboard", 0, 0, 0, 2}, {"jackpot", 1000, 2, 0, 0}, {"lost", 0, 0, 0, 0}};
    Open(false, false, false);
    for (const Case& c : cases)
        for (int times : {1, 2}) {
            SCOPED_TRACE(std::string(c.prize) + (times == 2 ? " doubled" : ""));
            const int target = SegmentOf(c.prize);
            ASSERT_GE(target, 0);
            // Balances start from zero in each round, so the amounts below are what this one prize
            // paid.
            PlayerPrefs::SetInt("COINSEARNED", 0);
            PlayerPrefs::SetInt("Spins", 0);
            PlayerPrefs::SetInt("pan", 0);
            PlayerPrefs::SetInt("skateboard", 0);
            wheel->spinAvailable = 0;
            SpinTo(target);
            // The jackpot pays the same through either call, 1000 coins and 2 spins, so its
            // multiplier stays 1. Other prizes double: pan gives 2, then 4.
            const bool doubled = times == 2 && std::string(c.prize) != "jackpot";
            EXPECT_EQ(Shown("WinPanel/Card/DoubleRewardButton"),
                      std::string(c.prize) != "jackpot" && std::string(c.prize) != "lost");
            EXPECT_EQ(Shown("WinPanel/Card/TryAgainButton"), std::string(c.prize) == "lost");
            EXPECT_EQ(Shown("WinPanel/Card/JackpotPicture"), std::string(c.prize) == "jackpot");
            if (times == 2)
                wheel->GiveDoubleReward();
            else
                wheel->GiveReward();
            const int k = doubled ? 2 : 1;
            EXPECT_EQ(Coins(), c.coins * k);
            EXPECT_EQ(PlayerPrefs::GetInt("Spins", 0), c.spins * k);
            EXPECT_EQ(PlayerPrefs::GetInt("pan", 0), c.pans * k);
            EXPECT_EQ(PlayerPrefs::GetInt("skateboard", 0), c.skateboards * k);
        }
}

TEST_F(FortuneWheelTest, TryingAgainAfterTheLastSpinSpinsNothing) {
    PlayerPrefs::SetInt("Spins", 1);
    PlayerPrefs::SetInt("COINSEARNED", 0);
    wheel->spinAvailable = 1;
    Open(true, false, false);
    wheel->onClickSpinNow();
    ASSERT_TRUE(wheel->spinning());
    // However the draw went, the result is a lost spin here.
    wheel->prizes.assign(wheel->prizes.size(), "lost");
    RunFor(wheel->duration + 2.5);
    ASSERT_TRUE(Shown("WinPanel/Card/TryAgainButton"));
    EXPECT_FALSE(wheel->spinning());
    // The button closes the panel and then has no spin to pay with, as the single saved one went
    // on the first press.
    ASSERT_TRUE(Click(*engine, "FortuneWheelScreen/WinPanel/Card/TryAgainButton"));
    StepFrames(2);
    EXPECT_FALSE(wheel->spinning());
    EXPECT_FALSE(Shown("WinPanel"));
    EXPECT_EQ(PlayerPrefs::GetInt("Spins", -1), 0);
    EXPECT_EQ(Label(), "Get Spins");
}

TEST_F(FortuneWheelTest, ASixthClickWhileFiveSoundIsDropped) {
    Open(false, false, false);
    auto voices = [this] {
        int playing = 0;
        for (AudioSource* source : screen->GetComponents<AudioSource>())
            playing += source->isPlaying() ? 1 : 0;
        return playing;
    };
    // No frame is stepped between the calls, so the earlier clicks are still sounding when the
    // sixth arrives.
    for (int i = 0; i < 6; ++i)
        wheel->PlayHitClip();
    EXPECT_EQ(voices(), FortuneWheel::kClickVoices);
}

TEST_F(FortuneWheelTest, ThePegsClickAgainstThePointerWhileTheWheelTurns) {
    Open(false, false, false);
    int clicks = 0;
    // Counts a sounding voice again in each frame it lasts, so the total is not the number of
    // clicks; it only shows that the clip was heard. Sampling after each frame catches clips that
    // end before the turn does.
    auto count = [&] {
        for (AudioSource* source : screen->GetComponents<AudioSource>())
            for (const AudioSource::Voice& voice : source->voices())
                if (voice.clip == wheel->tingSound)
                    ++clicks;
    };
    wheel->StartSpinTo(6);
    for (int i = 0; i < 60 * (wheel->duration + 1); ++i) {
        StepFrame();
        count();
    }
    EXPECT_GT(clicks, 0);
}

TEST_F(FortuneWheelTest, ClosingTheScreenMidSpinFinishesThatSpinWhenItOpens) {
    PlayerPrefs::SetInt("Spins", 1);
    wheel->spinAvailable = 1;
    Open(true, false, false);
    wheel->onClickSpinNow();
    RunFor(1.0);
    screen->SetActive(false);
    StepFrame();
    screen->SetActive(true);
    // Shorter than a resumed turn would need: with a 5 s duration, 4 s were left at closing. The
    // panel being up by now shows that the spin was finished on opening, not played on.
    RunFor(3.5);
    EXPECT_TRUE(Shown("WinPanel"));
    wheel->GiveReward();
    EXPECT_FALSE(wheel->spinning());
}

TEST_F(FortuneWheelTest, VideoRewardsReachTheWheel) {
    kit::analytics::GameAnalytics::Of(*engine).Initialize();
    Create("Data")->AddComponent<Data_ZQ>();
    PlayerPrefs::SetInt("Spins", 0);
    // Off screen, the two spins go into the saved count the wheel reads when it opens.
    RewardRequests::pendingCode = 17;
    // The pending code decides what a watched video pays. With the wheel closed, the spins go to
    // the stored count; once it is open, the same call must refresh the label too, from 2 to 4.
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PlayerPrefs::GetInt("Spins", 0), 2);
    Open(true, false, false);
    EXPECT_EQ(Label(), "Spin Left: 2");
    RewardRequests::pendingCode = 17;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(PlayerPrefs::GetInt("Spins", 0), 4);
    EXPECT_EQ(Label(), "Spin Left: 4");
    // A doubling paid with no result on show pays nothing.
    PlayerPrefs::SetInt("COINSEARNED", 10);
    RewardRequests::pendingCode = 19;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(Coins(), 10);
    // Coins from a video of another kind show on the wheel's balance at once.
    RewardRequests::pendingCode = 0;
    Data_ZQ::RewardedAdWatched();
    EXPECT_EQ(wheel->coinsText->text(), "510");
    EXPECT_EQ(wheel->Coins(), 510);
}

// ---- The menu's coin wheel --------------------------------------------------------------

class CoinWheelTest : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        log::SetEnabled(false);
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        Create("Data")->AddComponent<Data_ZQ>();
        GameObject* canvas = CreateCanvas(*engine, "Canvas");
        // The wheel is built under an inactive canvas, so its parts become active together once
        // the whole of it is in place. The manager is looked up after that.
        canvas->SetActive(false);
        BuildMenuCoinWheel(canvas->transform());
        canvas->SetActive(true);
        manager = engine->FindObjectOfType<SpiningManager>();
        StepFrame();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        RewardRequests::pendingCode = 0;
    }
    SpiningManager* manager = nullptr;
};

TEST_F(CoinWheelTest, AVideoTurnsItOntoASectionThatPaysItsCoins) {
    const std::vector<int>& coins = Content().wheel.menuWheelCoins;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        PlayerPrefs::SetInt("COINSEARNED", 0);
        RewardRequests::pendingCode = 1;
        Data_ZQ::RewardedAdWatched();
        EXPECT_TRUE(manager->isCoroutine());
        // Long enough for the turn and for the panel that follows it, which has to be gone again
        // by the checks below.
        RunFor(20.0);
        ASSERT_FALSE(manager->isCoroutine());
        // The stop must be a whole multiple of the section angle, so the wheel never rests between
        // two sections.
        EXPECT_EQ(manager->finalAngle() % int(manager->totalAngle()), 0);
        const int section = manager->lastSection();
        ASSERT_GE(section, 0);
        EXPECT_EQ(PlayerPrefs::GetInt("COINSEARNED", 0), coins[size_t(section)]);
        EXPECT_EQ(manager->winText->text(), std::to_string(coins[size_t(section)]) + " Coins");
        // The panel shows for 4 s.
        EXPECT_FALSE(manager->RewardPannel->activeSelf());
    }
}

// ---- wheel.json ---------------------------------------------------------------------------

TEST(WheelData, FaultsAreRefusedWhenLoaded) {
    // A valid document with two placeholders in capitals, which cannot be confused with the
    // lower-case keys beside them. The lengths 8 and 6 passed to replace further down are those of
    // the two words.
    const std::string good = R"({
      "segments": [SEGMENTS],
      "duration": 5, "turns": 5,
      "easing": [EASING],
      "countdown": {"hours": 0, "minutes": 30, "seconds": 0},
      "payments": {"timedTurn": true, "availableTurn": true, "coinsTurn": true, "cost": 300},
      "lights": 24,
      "menuWheel": {"coins": [50, 100, 150, 200]}
    })";
    auto segments = [](int n, const char* prize) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"prize": ")" + prize +
                 R"(", "color": [1,0,0,1], "picture": [1,1,1,1]})";
        return s;
    };
    auto make = [&](const std::string& segs, const std::string& easing) {
        std::string text = good;
        text.replace(text.find("SEGMENTS"), 8, segs);
        text.replace(text.find("EASING"), 6, easing);
        return text;
    };
    const std::string easing = R"({"time": 0, "value": 0}, {"time": 1, "value": 1})";
    auto read = [](const std::string& text) {
        return ReadWheelContent(kit::data::DataDocument::Parse("wheel.json", text).root());
    };
    // The faultless document has to be accepted first; otherwise the refusals below might come
    // from the template itself and not from the fault put into it.
    EXPECT_EQ(read(make(segments(12, "100"), easing)).segments.size(), 12u);
    struct Case {
        const char* what;
        std::string text;
        const char* pointer;
    };
    // Each case has one fault and the place the error must name. Places count from zero: the
    // easing that drops from 0.8 to 0.6 does so at its third key, so the pointer says 2.
    const Case cases[] = {
        {"eleven segments", make(segments(11, "100"), easing), "/segments"},
        {"a misspelt prize", make(segments(12, "jackpt"), easing), "/segments/0/prize"},
        {"an easing that turns back",
         make(segments(12, "100"),
              R"({"time": 0, "value": 0}, {"time": 0.5, "value": 0.8},
                 {"time": 0.7, "value": 0.6}, {"time": 1, "value": 1})"),
         "/easing/2/value"},
        {"an easing that stops short",
         make(segments(12, "100"), R"({"time": 0, "value": 0}, {"time": 1, "value": 0.9})"),
         "/easing/1/time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Reading has to throw; reaching the line after it means the fault was accepted. An
            // error of another type is not caught here and fails the test too.
            read(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const kit::data::DataError& e) {
            EXPECT_EQ(e.pointer(), c.pointer) << e.what();
        }
    }
}

}  // namespace
}  // namespace citydrive::content
