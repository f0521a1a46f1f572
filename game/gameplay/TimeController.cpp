/*
 * Runs the countdown of timed play and the short countdown on a mission offer. Awake and Start
 * choose the initial state from the game and level modes, and after that StartTimer decides
 * whether Update does anything. Each running frame takes time off, reports expiry once to the
 * screens, then splits the value into parts for the label. UpdateTimer, StopTimer and the reward
 * calls change the same fields between frames, so they take effect at the next Update. The offer's
 * countdown is separate and ends by accepting the mission through the screens.
 */
#include "game/gameplay/TimeController.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace citydrive {

using namespace engine;

namespace {

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kHideAfterStopSeconds = 0.01f;

bool IsFreeDrive() {
    return PrefsManager::GetGameMode() == "free";
}

// A whole number already rounded by the caller, kept inside int so the cast is defined.
int ToInt(double whole) {
    // NaN and infinity become 0 and values beyond int are clamped, so 3e9 gives 2147483647. Both
    // int limits are exact as doubles, which keeps the comparisons exact.
    if (!std::isfinite(whole))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(whole < lo ? lo : (whole > hi ? hi : whole));
}

// At least `digits` digits, the minus sign in front of the padding.
std::string Pad(int value, int digits) {
    // Widened to 64 bits first, because the magnitude of the lowest int does not fit in an int.
    // Pad(-16, 3) gives "-016".
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    return fmt::format("{}{:0{}}", value < 0 ? "-" : "", magnitude, digits);
}

std::string Join(int minutes, int seconds, int milliseconds) {
    return Pad(minutes, 2) + ":" + Pad(seconds, 2) + ":" + Pad(milliseconds, 3);
}

// The pieces of one displayed time; `whole` equals minutes * 60 + seconds, negative values
// included.
struct CountdownParts {
    int whole = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

// Truncation towards zero throughout, so every part of a negative value carries its sign.
CountdownParts Split(float time) {
    if (!std::isfinite(time))
        return {};
    CountdownParts parts;
    parts.whole = ToInt(std::trunc(static_cast<double>(time)));
    parts.minutes = parts.whole / 60;
    parts.seconds = parts.whole % 60;
    // Taken from the time itself, not from the whole seconds: 75.25 gives whole 75, 1 minute, 15
    // seconds and 250 milliseconds.
    parts.milliseconds = ToInt(std::trunc(std::fmod(time * 1000.0f, 1000.0f)));
    return parts;
}

void StopTimerSound() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->OffPlayTimmerSound();
}

}  // namespace

// ---- Creation and the frame -----------------------------------------------------------------

void TimeController::Awake() {
    Instance = this;
    if (IsFreeDrive()) {
        ShowDisplay(false);
        StartTimer = false;
        // The time is set but does not run, since StartTimer is off until UpdateTimer turns it on.
        timeToCompleteLevel = static_cast<float>(timeForFreeCoin);
    } else if (PrefsManager::GetLevelMode() == 0) {
        // In other level modes nothing is set here, so the scene's own values for StartTimer and
        // the time stand.
        StartTimer = true;
        timeToCompleteLevel = static_cast<float>(timeForFreeCoin);
    }
}

void TimeController::Start() {
    // This alone measures nothing: Update returns before it adds to elapsedTime while StartTimer
    // is off.
    isTiming = true;
    elapsedTime = 0.0f;
    if (IsFreeDrive()) {
        ShowDisplay(false);
        StartTimer = false;
    } else if (PrefsManager::GetLevelMode() == 0) {
        isTimeOver = false;
    }
}

void TimeController::OnDestroy() {
    // If another controller has taken the place since, destroying this one must not clear it.
    if (Instance.Get() == this)
        Instance = nullptr;
}

void TimeController::Update() {
    if (!StartTimer)
        return;
    const float dt = time().deltaTime;
    // Once below zero the value stays put, so the display keeps its last reading.
    if (timeToCompleteLevel >= 0.0f && !isGamePaused) {
        timeToCompleteLevel -= dt;
        // Counts together with the countdown, so it holds still under isGamePaused, while
        // elapsedTime below goes on.
        totalTime += dt;
    }
    const float t = timeToCompleteLevel;

    if (t <= kWarningSeconds && !isplayerwarning && !isrewardAlready && !IsFreeDrive()) {
        if (Text* text = timecounterText.Get())
            text->color = kRed;
    }

    // Exactly 0 is not yet expiry: the value still counts down at 0, and the next step takes it
    // below. isTimeOver then keeps MissionWasted from being called again each frame, and it is set
    // even when there are no screens to tell.
    if (t < 0.0f && !isTimeOver) {
        log::Info("here my bady");
        if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
            screens->MissionWasted();
        log::Info("Called Failed");
        StopTimerSound();
        isTimeOver = true;
    }

    const CountdownParts parts = Split(t);
    intTime = parts.whole;
    minutes = parts.minutes;
    seconds = parts.seconds;
    fraction = static_cast<float>(parts.milliseconds);
    timeText = Join(parts.minutes, parts.seconds, parts.milliseconds);
    if (Text* text = timecounterText.Get())
        text->SetText(timeText);

    if (isTiming)
        elapsedTime += dt;
}

// ---- Operations -----------------------------------------------------------------------------

void TimeController::UpdateTimer(float time) {
    // Cleared so that the new countdown can report its own expiry.
    isTimeOver = false;
    if (Text* text = timecounterText.Get())
        text->color = kWhite;
    StartTimer = true;
    timeToCompleteLevel = time;
    ShowDisplay(true);
}

void TimeController::StopTimer() {
    // A stopped timer must stop even on an inactive object, where no task can run: there the
    // display hides at once.
    if (!gameObject().activeInHierarchy()) {
        FinishStop();
        ShowDisplay(false);
        return;
    }
    StartCoroutine(StopTimerSteps());
}

Task TimeController::StopTimerSteps() {
    // Counting stops and the labels are written before the wait; hiding alone is delayed. The wait
    // is in game time, so a stopped clock keeps the display up until it runs again.
    FinishStop();
    co_await WaitForSeconds(kHideAfterStopSeconds);
    ShowDisplay(false);
}

void TimeController::FinishStop() {
    isTimeOver = false;
    isTiming = false;
    StartTimer = false;
    const std::string elapsed = FormatElapsedTime(elapsedTime);
    for (const Ref<Text>& label : TimeHowsave) {
        if (Text* text = label.Get())
            text->SetText(elapsed);
    }
}

void TimeController::TimeReward() {
    AddRewardTime(120.0f);
}

void TimeController::TimeReward60Sec() {
    AddRewardTime(60.0f);
}

void TimeController::AddRewardTime(float extraSeconds) {
    // Adds to what is left: 8 s and a reward of 120 s make 128 s. StartTimer is not touched, so a
    // stopped countdown gains time without starting.
    timeToCompleteLevel += extraSeconds;
    StopTimerSound();
    // This flag now holds back the red, so isplayerwarning can be cleared.
    isrewardAlready = true;
    isplayerwarning = false;
    if (Text* text = timecounterText.Get()) {
        // Our texts have no animation of their own; a pulsing warning is an animator beside.
        if (auto* animator = text->gameObject().GetComponent<Animator>())
            animator->SetEnabled(false);
        text->color = kBlack;
    }
    ShowDisplay(false);
}

void TimeController::starton_failtime() {
    // Replaces the time left instead of adding to it. isTimeOver must be cleared with it, or a
    // second expiry would not fail the mission.
    timeToCompleteLevel = kWarningSeconds;
    isTimeOver = false;
    isGamePaused = false;
}

void TimeController::ShowDisplay(bool show) {
    if (GameObject* display = TimerObject.Get())
        display->SetActive(show);
}

std::string TimeController::FormatTime(float time) {
    const CountdownParts parts = Split(time);
    return Join(parts.minutes, parts.seconds, parts.milliseconds);
}

std::string TimeController::FormatElapsedTime(float elapsedTime) {
    if (!std::isfinite(elapsedTime))
        return Join(0, 0, 0);
    // 75.25 s gives "01:15:250". There is no hour part, so minutes run past 59: 3600 s reads
    // "60:00:000".
    const int wholeMinutes = ToInt(std::floor(elapsedTime / 60.0f));
    const int wholeSeconds = ToInt(std::floor(std::fmod(elapsedTime, 60.0f)));
    const int wholeMilliseconds = ToInt(std::floor(std::fmod(elapsedTime * 1000.0f, 1000.0f)));
    return Join(wholeMinutes, wholeSeconds, wholeMilliseconds);
}

// ---- The mission offer's countdown ----------------------------------------------------------

void CounDownFormission::OnEnable() {
    // Each time the offer is shown it starts afresh; 10 at speed 7 lasts about 1.4 s of game time.
    currentime = startingtime;
}

void CounDownFormission::Update() {
    currentime -= kSpeed * time().deltaTime;
    if (Text* text = countdountext.Get())
        text->SetText(FormatCountdown(currentime));
    // No flag limits this to one run; the offer being hidden is what stops Update and so a
    // repeated accept.
    if (currentime <= 0.0f) {
        UiManagerObject_ZQ::OnAnyPannelAppear();
        currentime = 0.0f;
        // Accepting hides the offer, and this countdown with it.
        if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
            screens->Acceptmission();
    }
}

void CounDownFormission::statemanent(const std::string& statment) {
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    if (!screens)
        return;
    if (Text* text = screens->ObjectiveText.Get())
        text->SetText(statment);
}

std::string CounDownFormission::FormatCountdown(float value) {
    // Rounded before ToInt, which expects a whole number: 2.5 shows as 3. A value that is not
    // finite shows as 0.
    const int whole = std::isfinite(value) ? ToInt(std::round(static_cast<double>(value))) : 0;
    // A value just below zero rounds to an int 0, so it never reads "-0".
    return fmt::format("Auto Accept In {} Sec", whole);
}

}  // namespace citydrive
