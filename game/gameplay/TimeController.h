#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "game/gameplay/GameplayContext.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace citydrive {

// The gameplay scene's countdown for timed play. It shows the seconds left as minutes,
// seconds and milliseconds, turns red in the last 10 s, fails the mission once when time runs
// out, and measures the run's elapsed time for the result panels.
class TimeController : public engine::Behaviour {
  public:
    static inline SceneInstance<TimeController, &GameplayContext::timer> Instance;
    // Expiry of the current countdown has been handled; a new countdown clears it.
    static inline SceneFlag<&GameplayContext::isTimeOver> isTimeOver;
    // While set the countdown holds still; only starton_failtime clears it.
    static inline SceneFlag<&GameplayContext::isGamePaused> isGamePaused;

    engine::Ref<engine::Text> timecounterText;
    engine::Ref<engine::GameObject> TimerObject;         // the countdown display
    std::vector<engine::Ref<engine::Text>> TimeHowsave;  // where the elapsed time is shown

    float timeToCompleteLevel = 0.0f;  // seconds left
    int timeForFreeCoin = 0;           // seconds given in free drive and in level mode 0
    bool StartTimer = true;            // the countdown runs
    bool isTiming = false;             // the elapsed time is measured
    float elapsedTime = 0.0f;
    float totalTime = 0.0f;  // seconds counted down so far
    // Either one keeps the countdown from turning red.
    bool isplayerwarning = false;
    bool isrewardAlready = false;

    // The parts of the value last shown.
    int intTime = 0;
    int minutes = 0;
    int seconds = 0;
    float fraction = 0.0f;  // milliseconds
    std::string timeText;

    static constexpr float kWarningSeconds = 10.0f;

    // Starts a countdown of `time` seconds, shown in white.
    void UpdateTimer(float time);
    // Stops counting and shows the elapsed time; the display hides a moment later.
    void StopTimer();
    // Extra time bought by a video: 120 s and 60 s. The display goes black and hides, and the
    // countdown goes on out of sight with the warning suppressed.
    void TimeReward();
    void TimeReward60Sec();
    // A last 10 s after a failure, and the countdown runs again.
    void starton_failtime();

    // "mm:ss:fff" from whole seconds truncated towards zero: each part at least 2, 2 and 3
    // digits, each with its own minus sign when negative (-0.016 s is "00:00:-016"). A value
    // that is not finite shows as zero.
    static std::string FormatTime(float time);
    // "mm:ss:fff" of a run's elapsed seconds, every part rounded down.
    static std::string FormatElapsedTime(float elapsedTime);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Task StopTimerSteps();
    void FinishStop();
    void AddRewardTime(float extraSeconds);
    void ShowDisplay(bool show);
};

// The short countdown on the open-world mission offer: it runs seven times faster than the
// game clock and accepts the offer by itself when it reaches zero.
class CounDownFormission : public engine::Behaviour {
  public:
    float currentime = 0.0f;
    float startingtime = 10.0f;
    engine::Ref<engine::Text> countdountext;

    static constexpr float kSpeed = 7.0f;

    // Puts `statment` into the screens' objective text.
    void statemanent(const std::string& statment);

    // "Auto Accept In N Sec", N the value rounded to a whole number (halves away from zero).
    static std::string FormatCountdown(float value);

  protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace citydrive
