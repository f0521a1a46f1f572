/*
 * Covers the mission timer from its text formats to its effects on other objects: the red warning,
 * failing the mission, rewards, pause and stop, and then the self-accepting offer. A timer is
 * built from the saved game mode and level mode, counts down frame by frame, and on expiry reports
 * to the screens object and silences the ticking sound. Failures are counted from log lines, so
 * the log is cleared before a test. The pause and time-over flags are static and shared between
 * timers, which is why some tests set them directly.
 */
#include "engine/audio/AudioSource.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "tests/game/SoundManagerFixture.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace citydrive {
namespace {

using namespace engine;

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
// Quarter-second frames keep the countdown's arithmetic exact in float.
constexpr double kQuarter = 0.25;

// Minutes, seconds and milliseconds are each cut toward zero and signed separately: -61.5 gives
// -1, -1 and -500. The sign comes on top of the padding, as in -016, and a part that cuts to zero
// loses it, so -0.0009 shows no minus. Minutes never roll over into hours, and NaN or infinity
// shows as zero.
TEST(TimeFormat, CountdownPartsEachCarryTheirOwnSign) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {83.25f, "01:23:250"},    {-0.016f, "00:00:-016"}, {0.0f, "00:00:000"},
        {59.999f, "00:59:999"},   {60.0f, "01:00:000"},    {600.5f, "10:00:500"},
        {-61.5f, "-01:-01:-500"}, {-0.5f, "00:00:-500"},   {9.05f, "00:09:050"},
        {5999.999f, "99:59:999"}, {6000.0f, "100:00:000"}, {-600.25f, "-10:00:-250"},
        {1.0006f, "00:01:000"},   {-0.0009f, "00:00:000"}, {nan, "00:00:000"},
        {inf, "00:00:000"},       {-inf, "00:00:000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeController::FormatTime(c.seconds), c.shown) << c.seconds;
}

// Like the countdown, minutes run past 59 without hours: 3600.5 shows as 60:00:500. A fraction
// below a millisecond is dropped, so 0.0004 reads as zero.
TEST(TimeFormat, ElapsedTimeRoundsEveryPartDown) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {
        {0.0f, "00:00:000"},     {83.25f, "01:23:250"},  {59.999f, "00:59:999"},
        {60.0f, "01:00:000"},    {119.75f, "01:59:750"}, {3600.5f, "60:00:500"},
        {6000.0f, "100:00:000"}, {0.0004f, "00:00:000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeController::FormatElapsedTime(c.seconds), c.shown) << c.seconds;
}

// The 2.5 case settles the rule: rounding halves to even would give 2, not 3. A value just below
// zero shows plain 0 without a minus sign.
TEST(TimeFormat, OfferCountdownRoundsHalvesAwayFromZero) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {10.0f, "Auto Accept In 10 Sec"}, {9.5f, "Auto Accept In 10 Sec"},
        {9.49f, "Auto Accept In 9 Sec"},  {2.5f, "Auto Accept In 3 Sec"},
        {0.4f, "Auto Accept In 0 Sec"},   {-0.3f, "Auto Accept In 0 Sec"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CounDownFormission::FormatCountdown(c.value), c.shown) << c.value;
}

class TimeControllerTest : public engine::testing::EngineFixture {
  protected:
    // The timer's flags live in the test engine's gameplay context and go with it.
    void SetUp() override { log::ClearCaptured(); }
    void TearDown() override {
        EngineFixture::TearDown();
        // The instance is static and would otherwise carry over into the next test.
        SoundManagerZQ::Instance = nullptr;
    }

    // The timer as a scene would place it: its own object, the display elsewhere, the
    // countdown text inside the display. `sceneStarts` is the scene's StartTimer.
    TimeController* MakeTimer(const std::string& gameMode, int levelMode, int freeSeconds = 0,
                              bool sceneStarts = false) {
        // The timer takes its mode from the preferences, so both must be saved before its object
        // is activated.
        PrefsManager::SetGameMode(gameMode);
        PrefsManager::SetLevelMode(levelMode);
        display = Create("TimerDisplay");
        text = Create("Countdown", &display->transform())->AddComponent<Text>();
        GameObject* go = Create("TimeController");
        // Inactive while the fields are filled in; activating it at the end lets the timer start
        // with its text, display and free seconds in place.
        go->SetActive(false);
        auto* timer = go->AddComponent<TimeController>();
        timer->timecounterText = text;
        timer->TimerObject = display;
        timer->timeForFreeCoin = freeSeconds;
        timer->StartTimer = sceneStarts;
        go->SetActive(true);
        return timer;
    }

    // The screens on an object of their own; the fields left empty are skipped.
    UiManagerObject_ZQ* MakeScreens() {
        return Create("Screens")->AddComponent<UiManagerObject_ZQ>();
    }

    // The tick is already looping when this returns, so a test can see expiry switch the loop off.
    SoundManagerZQ* MakeTickingSound() {
        SoundManagerZQ* sound = testing::MakeSoundManager(*engine);
        sound->PlayTimmerSound();
        return sound;
    }

    // Counts only lines that match exactly, one for each time the mission is failed.
    static int Failures() {
        int count = 0;
        for (const log::Line& line : log::Captured())
            count += line.text == "Called Failed";
        return count;
    }

    // Both point to what the latest MakeTimer call created, so a loop over cases must use them
    // before the next timer is made.
    GameObject* display = nullptr;
    Text* text = nullptr;
};

TEST_F(TimeControllerTest, SavedModeDecidesWhetherTheCountdownRunsFromTheStart) {
    const struct {
        const char* gameMode;
        int levelMode;
        bool runs;
        float secondsLeft;  // after one quarter-second frame
        bool displayShown;
    } cases[] = {
        {"free", 0, false, 90.0f, false},        // free drive: hidden, given the free seconds
        {"missionmode", 0, true, 89.75f, true},  // level mode 0: runs from the free seconds
        {"Free", 0, true, 89.75f, true},         // only the lowercase value is free drive
        {"missionmode", 1, false, 30.0f, true},  // other modes keep the scene's values
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gameMode) + " " + std::to_string(c.levelMode));
        TimeController* timer = MakeTimer(c.gameMode, c.levelMode, 90);
        // Set after activation but before the first frame, this shows that start-up leaves the
        // scene's time alone in modes other than 0.
        if (c.levelMode != 0)
            timer->timeToCompleteLevel = 30.0f;  // as the scene set it
        StepFrame(kQuarter);
        EXPECT_EQ(timer->StartTimer, c.runs);
        EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, c.secondsLeft);
        EXPECT_EQ(display->activeInHierarchy(), c.displayShown);
        // Timing of the run is separate from the countdown: it is on even where StartTimer is
        // false.
        EXPECT_TRUE(timer->isTiming);
        engine->Destroy(&timer->gameObject());
        engine->Destroy(display);
        StepFrame(kQuarter);
    }
}

TEST_F(TimeControllerTest, TurnsRedFromExactlyTenSecondsUnlessSuppressedOrInFreeDrive) {
    const struct {
        const char* gameMode;
        float start;
        bool playerWarning;
        bool red;
    } cases[] = {
        {"missionmode", 10.25f, false, true},  // exactly 10.0 left after the frame
        {"missionmode", 10.5f, false, false},  // 10.25 left
        {"challange", 3.0f, false, true},
        {"missionmode", 3.0f, true, false},  // the warning is suppressed
        {"free", 3.0f, false, false},        // a countdown in free drive never warns
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gameMode) + " " + std::to_string(c.start));
        TimeController* timer = MakeTimer(c.gameMode, 1);
        StepFrame(kQuarter);  // past its first frame, which stops any countdown in free drive
        timer->isplayerwarning = c.playerWarning;
        // Starts a countdown from the given value, which level mode 1 does not do by itself.
        timer->UpdateTimer(c.start);
        StepFrame(kQuarter);
        EXPECT_EQ(text->color, c.red ? kRed : kWhite);
        // Checked in free drive too, where 3.0 reads as 2.75: the countdown runs there and only
        // the colour change is left out.
        EXPECT_EQ(text->text(), TimeController::FormatTime(c.start - 0.25f));
        EXPECT_EQ(timer->timeText, text->text());
        engine->Destroy(&timer->gameObject());
        engine->Destroy(display);
        StepFrame(kQuarter);
    }
}

TEST_F(TimeControllerTest, ExpiryFailsTheMissionOnceAndANewCountdownRearmsIt) {
    UiManagerObject_ZQ* screens = MakeScreens();
    SoundManagerZQ* sound = MakeTickingSound();
    TimeController* timer = MakeTimer("missionmode", 1);
    // Quarter-second frames take 0.5 through 0.25 and 0.0 to -0.25. The third frame fails the
    // mission, and the fourth must change nothing.
    timer->UpdateTimer(0.5f);
    RunFor(1.0, kQuarter);

    EXPECT_EQ(Failures(), 1);
    EXPECT_TRUE(log::Contains("here my bady"));
    EXPECT_TRUE(TimeController::isTimeOver);
    // The failure screen comes later: expiry only schedules this step on the screens object, so it
    // is still pending here.
    EXPECT_TRUE(screens->IsInvoking("Wasedtd"));
    EXPECT_FALSE(sound->shortSource()->loop);  // the looping tick stopped
    // Below zero the value stays, so the display keeps its last reading.
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, -0.25f);
    EXPECT_EQ(text->text(), "00:00:-250");

    RunFor(1.0, kQuarter);
    EXPECT_EQ(Failures(), 1);
    EXPECT_EQ(text->text(), "00:00:-250");

    RunFor(2.5, kQuarter);  // the screens' wasted step runs and hides the display
    EXPECT_FALSE(display->activeInHierarchy());
    // A new countdown has to undo everything expiry left behind: the time-over flag, the hidden
    // display and the red text. If the flag stayed set, the second failure could go missing.
    timer->UpdateTimer(0.5f);
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_TRUE(display->activeInHierarchy());
    EXPECT_EQ(text->color, kWhite);
    RunFor(1.0, kQuarter);
    EXPECT_EQ(Failures(), 2);
}

TEST_F(TimeControllerTest, PauseHoldsTheCountdownUntilTheLastTenSecondsAreGiven) {
    TimeController* timer = MakeTimer("missionmode", 1);
    timer->UpdateTimer(5.0f);
    TimeController::isGamePaused = true;
    RunFor(3.0, kQuarter);
    // While paused, the countdown and totalTime both stand still; only elapsedTime goes on.
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, 5.0f);
    EXPECT_FLOAT_EQ(timer->totalTime, 0.0f);
    EXPECT_FLOAT_EQ(timer->elapsedTime, 3.0f);  // the run's own time goes on

    TimeController::isTimeOver = true;  // as after an earlier expiry
    // Ends the pause and sets ten seconds afresh, not on top of the 5 left: with 15 on the clock,
    // no failure would come by the end of this test. The stale time-over flag must not block that
    // failure either.
    timer->starton_failtime();
    EXPECT_FALSE(TimeController::isGamePaused);
    // Leaves 0.25 of the ten seconds, so the text is red but nothing has failed yet.
    RunFor(9.75, kQuarter);
    EXPECT_EQ(Failures(), 0);
    EXPECT_EQ(text->color, kRed);
    RunFor(0.5, kQuarter);
    EXPECT_EQ(Failures(), 1);
    // The 9.75 and 0.5 seconds since the pause ended, with none of the three paused seconds.
    EXPECT_FLOAT_EQ(timer->totalTime, 10.25f);
}

class TimeRewardTest : public TimeControllerTest,
                       public ::testing::WithParamInterface<bool /* 60 s */> {};

TEST_P(TimeRewardTest, RewardAfterTheWarningBlacksOutTheDisplayButExpiryStillFails) {
    const bool sixty = GetParam();
    UiManagerObject_ZQ* screens = MakeScreens();
    TimeController* timer = MakeTimer("missionmode", 1);
    // Stands in for the warning's pulse on the text; the reward must switch it off.
    Animator* pulse = text->gameObject().AddComponent<Animator>();
    // One second later 9.5 is left, inside the warning, so the reward is given while the text is
    // red.
    timer->UpdateTimer(10.5f);
    RunFor(1.0, kQuarter);
    ASSERT_EQ(text->color, kRed);

    sixty ? timer->TimeReward60Sec() : timer->TimeReward();
    const float extra = sixty ? 60.0f : 120.0f;
    // The reward adds to what is left: 9.5 becomes 129.5, or 69.5 with the 60-second one.
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, 9.5f + extra);
    EXPECT_EQ(text->color, kBlack);
    EXPECT_FALSE(pulse->enabled());
    EXPECT_FALSE(display->activeInHierarchy());

    // Out of sight the countdown goes on, past the warning without turning red again.
    RunFor(extra + 9.25, kQuarter);
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, 0.25f);
    EXPECT_EQ(text->color, kBlack);
    EXPECT_EQ(Failures(), 0);
    // From 0.25 the two frames reach 0.0 and then -0.25, and the mission fails although the
    // display is hidden.
    RunFor(0.5, kQuarter);
    EXPECT_EQ(Failures(), 1);
    EXPECT_TRUE(screens->IsInvoking("Wasedtd"));
}

// The false value selects the 120-second reward and true the 60-second one; the names make a
// failing run easy to tell apart.
INSTANTIATE_TEST_SUITE_P(BothRewards, TimeRewardTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sixty" : "HundredTwenty"; });

TEST_F(TimeControllerTest, StopShowsTheElapsedTimeEverywhereAndHidesTheDisplayAMomentLater) {
    TimeController* timer = MakeTimer("missionmode", 0, 300);
    GameObject* labels = Create("Results");
    Text* complete = labels->AddComponent<Text>();
    Text* gone = Create("Gone", &labels->transform())->AddComponent<Text>();
    Text* failed = Create("Failed", &labels->transform())->AddComponent<Text>();
    timer->TimeHowsave = {complete, gone, failed};
    // One label in the list is destroyed before the stop, which has to pass over it and still fill
    // in the one after it.
    engine->Destroy(&gone->gameObject());
    // The results show time used, not time left: 83.25 seconds is 01:23:250, while the countdown
    // still holds 216.75 of its 300.
    RunFor(83.25, kQuarter);
    // Set by hand so that the check after StopTimer can see the flag being cleared.
    TimeController::isTimeOver = true;

    timer->StopTimer();
    EXPECT_EQ(complete->text(), "01:23:250");
    EXPECT_EQ(failed->text(), "01:23:250");
    EXPECT_FALSE(timer->StartTimer);
    EXPECT_FALSE(timer->isTiming);
    EXPECT_FALSE(TimeController::isTimeOver);
    EXPECT_TRUE(display->activeInHierarchy());

    const float left = timer->timeToCompleteLevel;
    // One quarter-second frame is enough for the delayed hide; right after the stop the display
    // was still up.
    StepFrame(kQuarter);
    EXPECT_FALSE(display->activeInHierarchy());
    RunFor(1.0, kQuarter);
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, left);
    EXPECT_FLOAT_EQ(timer->elapsedTime, 83.25f);
}

TEST_F(TimeControllerTest, StopOnAnInactiveTimerStillStopsAndHides) {
    TimeController* timer = MakeTimer("missionmode", 0, 300);
    StepFrame(kQuarter);
    timer->gameObject().SetActive(false);
    // No frame is stepped before the checks: on an inactive object the display is hidden at once,
    // without the short delay an active timer uses.
    timer->StopTimer();
    EXPECT_FALSE(timer->StartTimer);
    EXPECT_FALSE(display->activeInHierarchy());
}

TEST_F(TimeControllerTest, OfferAcceptsItselfAfterTenSeventhsOfASecondOfGameTime) {
    UiManagerObject_ZQ* screens = MakeScreens();
    GameObject* offer = Create("CallManager");
    offer->SetActive(false);
    auto* countdown = offer->AddComponent<CounDownFormission>();
    Text* label = Create("AutoAccept", &offer->transform())->AddComponent<Text>();
    countdown->countdountext = label;
    screens->OpenWoldData.CallManager = offer;

    int appeared = 0;
    double acceptedAt = -1.0;
    UiManagerObject_ZQ::OnPanelAppear.AddListener(
        [&] {
            // Keeps the time of the first appearance but counts them all, so a second acceptance
            // would show up in the total.
            if (appeared++ == 0)
                acceptedAt = engine->time().time;
        },
        screens);
    StepFrame();

    // The offer slows the game clock; its countdown runs on game time.
    engine->SetTimeScale(0.1f);
    offer->SetActive(true);
    const double shownAt = engine->time().time;
    StepFrame();
    EXPECT_EQ(label->text(), "Auto Accept In 10 Sec");
    // The count falls by 7 per game second, so 10 lasts about 1.43 seconds. At a tenth of normal
    // speed that is roughly 857 frames; the limit of 2000 only stops a broken countdown from
    // looping forever.
    for (int frame = 0; frame < 2000 && offer->activeSelf(); ++frame)
        StepFrame();

    EXPECT_FALSE(offer->activeSelf());
    EXPECT_EQ(appeared, 1);
    // The tolerance is one slowed frame, a tenth of a sixtieth of a second, as acceptance can only
    // fall on a frame.
    EXPECT_NEAR(acceptedAt - shownAt, 10.0 / 7.0, 0.1 / 60.0);
    EXPECT_FLOAT_EQ(countdown->currentime, 0.0f);
    EXPECT_FLOAT_EQ(engine->time().timeScale, 1.0f);  // accepting resumes the clock

    // Shown again, it starts over from the full count.
    offer->SetActive(true);
    // Checked before any frame runs, so the reset comes from activation itself.
    EXPECT_FLOAT_EQ(countdown->currentime, 10.0f);
}

}  // namespace
}  // namespace citydrive
