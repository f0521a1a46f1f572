#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"

#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace citydrive {

// The daily-reward window: a calendar of days, one claim a day. A claim within the streak's
// grace after the last one goes on to the next day; one after it (a missed day) starts again at
// day 1, as does the day after the last. The claim raises `onClaim` with the day number (the
// menu pays its coins) and offers the reward once more for a video (reward code 14).
class DailyRewards : public engine::Behaviour {
  public:
    using Seconds = std::chrono::seconds;
    using DateTime = std::chrono::sys_seconds;

    static constexpr std::string_view kDaysKey = "DailyRewardDays";  // days claimed in a row
    static constexpr std::string_view kLastClaimKey = "DailyRewardLastClaim";  // Unix seconds

    enum class DayState { Claimed, Today, Locked };

    struct DayCell {
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Text> state;
    };

    // The calendar the window reads; tests give it a clock of their own.
    static inline std::function<DateTime()> Now = [] {
        return std::chrono::floor<Seconds>(std::chrono::system_clock::now());
    };

    std::vector<int> coins;                        // by day, day 1 first
    Seconds claimEvery{24 * 3600};                 // from one claim to the next
    Seconds streakKept{48 * 3600};                 // a claim later than this starts again at day 1
    engine::Ref<engine::GameObject> window;        // the calendar, shown and hidden
    engine::Ref<engine::GameObject> claimedPanel;  // the claimed reward and its double button
    engine::Ref<engine::Text> claimedText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Button> claimButton;
    std::vector<DayCell> days;
    int currentRewardPrice = 0;
    engine::UiEvent<int> onClaim;  // the day number claimed, 1..coins.size()

    // Whether today's reward may be claimed now.
    bool RewardReady() const;
    // The day the next claim pays (1-based).
    int NextDay() const;
    // What the calendar shows for a day (1-based).
    DayState StateOf(int day) const;
    // Until the next claim; 0 when one is ready.
    Seconds Remaining() const;
    // "Next reward in H:MM:SS", or that one is ready.
    static std::string TimerLabel(Seconds remaining);

    // Claims today's reward when it is ready; says whether it did.
    bool ClaimToday();
    // The claimed reward once more (reward code 14), then the window closes. Pays only a claim
    // not yet doubled, so a second video pays nothing.
    void Close2xReward();
    void Open();
    void CloseWindow();

  protected:
    void Start() override;
    void Update() override;

  private:
    int StreakNow() const;  // days of the streak that still count
    bool HasClaimed() const;
    DateTime LastClaim() const;
    void Refresh();

    bool doublePending_ = false;
};

}  // namespace citydrive
