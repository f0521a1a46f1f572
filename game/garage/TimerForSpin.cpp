/*
 * Runs the free-spin countdown from a start time on the calendar clock, not from summed frame
 * times, so time spent away from the app counts. Enabling the component loads the start, Update
 * shows what is left and keeps the wheel's button locked, and ActivateFreeSpin unlocks it and
 * disables the component. Pausing the app saves the start as local-time text. Both OnEnable and
 * Update do nothing unless a wheel exists with timedTurn set.
 */
#include "game/garage/TimerForSpin.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/garage/FortuneWheel.h"

#include <fmt/format.h>
#include <cstdio>
#include <ctime>

namespace citydrive {

using namespace engine;
using namespace std::chrono;

namespace {

bool Counting(Engine& engine) {
    const FortuneWheel* wheel = FortuneWheel::Instance(engine);
    return wheel && wheel->timedTurn;
}

}  // namespace

TimerForSpin::DateTime TimerForSpin::Earliest() {
    return sys_days{year{1} / January / 1};
}

std::string TimerForSpin::Format(DateTime when) {
    const std::time_t t = system_clock::to_time_t(system_clock::time_point(when));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", local.tm_mon + 1, local.tm_mday,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

TimerForSpin::DateTime TimerForSpin::Parse(std::string_view text) {
    int month = 0, day = 0, yearNumber = 0, hour = 0, minute = 0, second = 0, used = 0;
    const std::string s(text);
    // The %n stores how many characters were read and does not add to the 6 fields, so comparing
    // it with the length rejects trailing text.
    if (std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &month, &day, &yearNumber, &hour,
                    &minute, &second, &used) != 6 ||
        size_t(used) != s.size())
        return Earliest();
    std::tm local{};
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_year = yearNumber - 1900;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime decide whether daylight saving applies on that date.
    local.tm_isdst = -1;
    std::tm asked = local;
    const std::time_t t = std::mktime(&local);
    // mktime carries an impossible date over (31 February); such a text is not a date.
    if (t == std::time_t(-1) || local.tm_mon != asked.tm_mon || local.tm_mday != asked.tm_mday ||
        local.tm_year != asked.tm_year || local.tm_min != asked.tm_min ||
        local.tm_sec != asked.tm_sec)
        return Earliest();
    return floor<Seconds>(system_clock::from_time_t(t));
}

std::string TimerForSpin::Label(Seconds remaining) {
    // The parts of the span, as a clock shows them: hours within the day, each part with the
    // span's sign.
    const long long total = remaining.count();
    // Whole days drop out: 90061 seconds, a day and 1:01:01, reads "1:01:01".
    const long long hours = total / 3600 % 24;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    return fmt::format("Next Free Spin: {:01}:{:02}:{:02}", hours, minutes, seconds);
}

// A saved start replaces the timeStamp held in memory; without one the countdown begins now. The
// fractions of `time` are cut off, and nextFreeTurn is static, so all timers share one wait.
void TimerForSpin::ResetTime() {
    nextFreeTurn = hours(int(time.x)) + minutes(int(time.y)) + Seconds(int(time.z));
    if (PlayerPrefs::HasKey(kTimerKey))
        timeStamp = Parse(PlayerPrefs::GetString(kTimerKey));
    else
        timeStamp = Now();
    remainingTime = nextFreeTurn - (Now() - timeStamp);
}

void TimerForSpin::OnEnable() {
    if (Counting(engine()))
        ResetTime();
}

void TimerForSpin::Update() {
    if (!Counting(engine()))
        return;
    // With a 60 second wait and a start 45 seconds ago, 15 seconds remain.
    remainingTime = nextFreeTurn - (Now() - timeStamp);
    if (timerText)
        timerText->SetText(Label(remainingTime));
    FortuneWheel* wheel = FortuneWheel::Instance(engine());
    // Runs after the label is written, so at zero "Spin And Win" replaces the countdown text in
    // the same frame.
    if (remainingTime <= Seconds(0))
        ActivateFreeSpin();
    else if (wheel && wheel->spinButton)
        wheel->spinButton->SetInteractable(false);
}

void TimerForSpin::ActivateFreeSpin() {
    timeStamp = Now();
    FortuneWheel* wheel = FortuneWheel::Instance(engine());
    if (wheel && wheel->spinButton)
        wheel->spinButton->SetInteractable(true);
    if (timerText)
        timerText->SetText("Spin And Win");
    // Stops Update, which would otherwise write the countdown over the text and lock the button
    // again.
    SetEnabled(false);
}

void TimerForSpin::OnApplicationPause(bool paused) {
    if (!paused)
        return;
    PlayerPrefs::SetString(kTimerKey, Format(timeStamp));
    // The countdown's start must survive the app being closed while it is away.
    if (!PlayerPrefs::Save())
        log::Warn("TimerForSpin: the countdown's start could not be saved");
}

}  // namespace citydrive
