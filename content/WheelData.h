#pragma once

#include "engine/ui/Color.h"
#include "game/garage/EasingCurve.h"

#include <string>
#include <vector>

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

// ---- wheel.json: the fortune wheel and the menu's coin wheel -----------------------------

struct WheelSegment {
    std::string prize;            // one the wheel pays ("spin", "100", ..., "jackpot", "lost")
    engine::Color color{1.0f};    // the segment's paint
    engine::Color picture{1.0f};  // its prize picture's tint
};

struct WheelContent {
    std::vector<WheelSegment> segments;  // exactly 12, in the wheel's order
    int duration = 0;                    // seconds a spin turns
    int turns = 0;                       // full turns before the stop
    EasingCurve easing;                  // spin progress 0..1 to turn progress 0..1
    int countdownHours = 0, countdownMinutes = 0, countdownSeconds = 0;
    bool timedTurn = false;           // a free spin when the countdown is over
    bool availableTurn = false;       // saved spins may be used
    bool coinsTurn = false;           // a spin may be bought
    int cost = 0;                     // coins a spin
    int lights = 0;                   // round the rim
    std::vector<int> menuWheelCoins;  // the menu's coin wheel, one per section
};

inline constexpr const char* kWheelFile = "wheel.json";

WheelContent ReadWheelContent(const kit::data::DataNode& root);

}  // namespace citydrive::content
