// What the mission route costs the frame: the open-world scene with the player at the wheel
// driving the benchmark drive's laps, the minimap turning with the car, once without a route
// and once with the route across the bridge drawn on the maps (its start following the car,
// searched again every 2 s). Headless, a sixtieth of a second of virtual time a frame;
// allocs_per_frame is the mean of the engine's heap-allocation counter over the timed frames.

#include "app/Autoplay.h"
#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "bench/app/HeadlessGame.h"
#include "engine/app/DeveloperActions.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kThrottleFrames = int(citydrive::kLapThrottleSeconds * 60.0);
constexpr int kReverseFrames = int(citydrive::kLapReverseSeconds * 60.0);

// The timed frame (valgrind --tool=callgrind --toggle-collect=*RouteFrame*).
[[gnu::noinline]] void RouteFrame(const citydrive::script::Host& host) {
    host.step();
}

void BM_DrivingFrameWithRoute(benchmark::State& state) {
    log::SetEnabled(false);
    bench::HeadlessGame game;
    Engine& engine = game.engine;
    citydrive::script::Host host;
    host.step = [&] { game.Frame(); };
    citydrive::script::Runner runner(engine, host);
    const auto outcome = runner.Run(citydrive::script::Parse(citydrive::IntoTheCarScript()));
    if (outcome.exitCode != 0) {
        state.SkipWithError(("the drive did not start: " + outcome.message).c_str());
        log::SetEnabled(true);
        return;
    }
    const bool route = state.range(0) != 0;
    if (route && !DeveloperActions::Run(engine, "RouteAcrossTheBridge")) {
        state.SkipWithError("the scene has no route control");
        log::SetEnabled(true);
        return;
    }
    const auto press = citydrive::script::Parse("key-up S\nkey-down W\n");
    const auto reverse = citydrive::script::Parse("key-up W\nkey-down S\n");
    // Into the steady frame first: the route's pieces are made on its first drawing.
    for (int i = 0; i < 120; ++i)
        game.Frame();

    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const int lap = frame % (kThrottleFrames + kReverseFrames);
        if (lap == 0)
            runner.Run(press);
        else if (lap == kThrottleFrames)
            runner.Run(reverse);
        RouteFrame(host);
        allocations += engine.lastFrameAllocations();
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    log::SetEnabled(true);
}
// Thirty seconds of driving, without (0) and with (1) the route.
BENCHMARK(BM_DrivingFrameWithRoute)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
