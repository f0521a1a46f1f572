#pragma once

#include <string>

namespace citydrive {

// The built-in script of --autoplay (and of a headless run with nothing else to do): for now
// start-up, the menus and both gameplay scenes and back.
const char* AutoplayScript();

// The drive of --benchmark: through the menus into the open world, into the car at the kerb,
// then 120 s at the wheel, up the road and back, and quit in the gameplay scene.
std::string BenchmarkScript();
// Its start alone: from the splash to the player at the wheel of the car at the kerb.
const char* IntoTheCarScript();
// Its laps: seconds of throttle away down the road, then of brake and reverse back.
inline constexpr double kLapThrottleSeconds = 5.0;
inline constexpr double kLapReverseSeconds = 7.0;

}  // namespace citydrive
