#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace citydrive {

// The fortune wheel's free-spin countdown: from its start (saved as "TIMER_KEY" when the app
// is paused) the wheel waits `time` before a spin is free. It runs only while the wheel takes
// timed turns.
class TimerForSpin : public engine::Behaviour {
  public:
    using Seconds = std::chrono::seconds;
    using DateTime = std::chrono::sys_seconds;  // whole seconds

    static constexpr std::string_view kTimerKey = "TIMER_KEY";

    engine::Ref<engine::Text> timerText;
    engine::Vec3 time{0.0f, 1.0f, 0.0f};  // hours, minutes, seconds
    Seconds remainingTime{0};
    DateTime timeStamp{};
    static inline Seconds nextFreeTurn = std::chrono::minutes(1);

    // The calendar the countdown reads; tests give it a clock of their own.
    static inline std::function<DateTime()> Now = [] {
        return std::chrono::floor<Seconds>(std::chrono::system_clock::now());
    };
    // The earliest date-time: what a saved start that cannot be read counts as.
    static DateTime Earliest();

    // The saved form of a date-time (the device's local time, "MM/dd/yyyy HH:mm:ss") and back;
    // a text that is not one gives the earliest date-time, so its countdown is over.
    static std::string Format(DateTime when);
    static DateTime Parse(std::string_view text);

    void ResetTime();
    void ActivateFreeSpin();
    // "Next Free Spin: H:MM:SS" of a remaining time, by its hours, minutes and seconds parts.
    static std::string Label(Seconds remaining);

  protected:
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace citydrive
