/*
 * Works out the state of the reward calendar from two saved values, the days claimed in a row and
 * the time of the last claim, each time it is asked. StreakNow is the base: NextDay and StateOf
 * build on it, and Refresh turns their answers into colours, labels and the claim button.
 * ClaimToday writes both values and raises onClaim; Close2xReward may then pay the same amount
 * once more. Update refreshes only while the window is visible, which keeps the countdown running.
 */
#include "game/menus/DailyRewards.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace citydrive {

using namespace engine;

bool DailyRewards::HasClaimed() const {
    return PlayerPrefs::HasKey(kLastClaimKey);
}

DailyRewards::DateTime DailyRewards::LastClaim() const {
    const std::string saved = PlayerPrefs::GetString(kLastClaimKey);
    long long seconds = 0;
    // The whole text must be a number; "123x" is refused like an empty one.
    const auto [at, error] = std::from_chars(saved.data(), saved.data() + saved.size(), seconds);
    if (error != std::errc() || at != saved.data() + saved.size())
        return DateTime{};  // unreadable: long ago, so a claim is ready
    return DateTime{Seconds{seconds}};
}

int DailyRewards::StreakNow() const {
    if (!HasClaimed())
        return 0;
    const Seconds since = Now() - LastClaim();
    // A claim exactly streakKept old still counts, and so does one in the future after the clock
    // was set back.
    if (since > streakKept)
        return 0;
    const int claimed = PlayerPrefs::GetInt(kDaysKey, 0);
    // Guards against a saved count that no longer fits, for example after the calendar was made
    // shorter.
    if (claimed < 0 || static_cast<size_t>(claimed) > coins.size())
        return 0;
    // After the last day, the calendar starts over once the next claim is ready.
    if (static_cast<size_t>(claimed) == coins.size() && since >= claimEvery)
        return 0;
    return claimed;
}

bool DailyRewards::RewardReady() const {
    if (coins.empty())
        return false;
    if (!HasClaimed())
        return true;
    // A clock set back before the last claim does not lock the reward away.
    const Seconds since = Now() - LastClaim();
    return since >= claimEvery || since < Seconds{0};
}

int DailyRewards::NextDay() const {
    const int streak = StreakNow();
    return static_cast<size_t>(streak) >= coins.size() ? 1 : streak + 1;
}

DailyRewards::DayState DailyRewards::StateOf(int day) const {
    const int streak = StreakNow();
    if (day <= streak)
        return DayState::Claimed;
    // Today means the next day to claim, even while its wait is still running; Refresh tells the
    // two apart by `ready`.
    return day == streak + 1 ? DayState::Today : DayState::Locked;
}

DailyRewards::Seconds DailyRewards::Remaining() const {
    if (RewardReady())
        return Seconds{0};
    return claimEvery - (Now() - LastClaim());
}

std::string DailyRewards::TimerLabel(Seconds remaining) {
    if (remaining <= Seconds{0})
        return "Your reward is ready";
    const long long total = remaining.count();
    char text[64];
    // Hours are not wrapped at a day: 3661 seconds reads "1:01:01" and 90000 reads "25:00:00".
    std::snprintf(text, sizeof text, "Next reward in %lld:%02lld:%02lld", total / 3600,
                  (total / 60) % 60, total % 60);
    return text;
}

bool DailyRewards::ClaimToday() {
    if (!RewardReady())
        return false;
    // Must be read before the saves below, which change the streak it is computed from.
    // RewardReady has ruled out empty coins, so the day lies in 1..coins.size() and the index day
    // - 1 is valid.
    const int day = NextDay();
    PlayerPrefs::SetInt(kDaysKey, day);
    PlayerPrefs::SetString(kLastClaimKey, std::to_string(Now().time_since_epoch().count()));
    currentRewardPrice = coins[size_t(day - 1)];
    // Set before onClaim is raised, so listeners already see the claim as open for doubling.
    doublePending_ = true;
    onClaim.Invoke(day);
    log::Info("Daily reward day {} claimed: {} coins", day, currentRewardPrice);
    if (Text* text = claimedText.Get())
        text->SetText("Day " + std::to_string(day) + ": " + std::to_string(currentRewardPrice) +
                      " coins");
    if (GameObject* panel = claimedPanel.Get())
        panel->SetActive(true);
    // A claim is kept at once: quitting from the menu must not give it again.
    PlayerPrefs::Save();
    Refresh();
    return true;
}

void DailyRewards::Close2xReward() {
    if (doublePending_) {
        // Cleared before paying, so a repeated call only closes the window.
        doublePending_ = false;
        Wallet::Of(engine()).Earn(currentRewardPrice);
        PlayerPrefs::Save();
    }
    CloseWindow();
}

void DailyRewards::Open() {
    if (GameObject* go = window.Get())
        go->SetActive(true);
    Refresh();
}

void DailyRewards::CloseWindow() {
    if (GameObject* panel = claimedPanel.Get())
        panel->SetActive(false);
    if (GameObject* go = window.Get())
        go->SetActive(false);
}

void DailyRewards::Start() {
    if (coins.empty()) {
        log::Error("The daily rewards have no days; the window stays closed");
        CloseWindow();
        return;
    }
    // The splash flag opens the window even when no reward is ready, and is reset so that it does
    // so once.
    if (PrefsManager::GetComeFromSplash() == 1) {
        PrefsManager::SetComeFromSplash(0);
        Open();
    } else if (RewardReady()) {
        Open();
    } else {
        CloseWindow();
    }
}

void DailyRewards::Update() {
    if (GameObject* go = window.Get(); go && go->activeInHierarchy())
        Refresh();
}

void DailyRewards::Refresh() {
    static const Color kClaimed(0.25f, 0.62f, 0.32f, 1.0f), kToday(0.98f, 0.78f, 0.20f, 1.0f),
        kLocked(0.30f, 0.30f, 0.36f, 1.0f);
    const bool ready = RewardReady();
    for (size_t i = 0; i < days.size(); ++i) {
        // Cells count from 0 and days from 1. After a claim of day 2, day 3 reads "Tomorrow" in
        // the locked colour until its wait ends, then "Today" in its own.
        const DayState state = StateOf(static_cast<int>(i) + 1);
        if (Image* background = days[i].background.Get())
            background->color = state == DayState::Claimed          ? kClaimed
                                : state == DayState::Today && ready ? kToday
                                                                    : kLocked;
        if (Text* label = days[i].state.Get())
            label->SetText(state == DayState::Claimed ? "Claimed"
                           : state == DayState::Today ? (ready ? "Today" : "Tomorrow")
                                                      : "Locked");
    }
    if (Text* timer = timerText.Get())
        timer->SetText(TimerLabel(Remaining()));
    if (Button* claim = claimButton.Get())
        claim->SetInteractable(ready);
}

}  // namespace citydrive
