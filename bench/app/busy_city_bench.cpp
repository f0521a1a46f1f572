// One frame of the busy city: the open-world gameplay scene with 56 traffic cars around the
// player, who is at the wheel of the car from the parked row, driving away down the road and
// back in reverse (the benchmark drive's laps). Headless, a sixtieth of a second of virtual time
// a frame; the scene's load and the walk to the car come before the timing starts. The frames
// are a fixed number, so two builds time the very same drive; allocs_per_frame is the mean of
// the engine's heap-allocation counter over them.

#include "app/Autoplay.h"
#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "bench/app/HeadlessGame.h"
#include "content/Traffic.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kTrafficCars = 56;
constexpr int kThrottleFrames = int(citydrive::kLapThrottleSeconds * 60.0);
constexpr int kReverseFrames = int(citydrive::kLapReverseSeconds * 60.0);

// The timed frame, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect=*BusyFrame*).
[[gnu::noinline]] void BusyFrame(const citydrive::script::Host& host) {
    host.step();
}

void BM_BusyCityFrame(benchmark::State& state) {
    log::SetEnabled(false);
    citydrive::content::SetTrafficCarCount(kTrafficCars);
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
    const auto press = citydrive::script::Parse("key-up S\nkey-down W\n");
    const auto reverse = citydrive::script::Parse("key-up W\nkey-down S\n");

    int frame = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const int lap = frame % (kThrottleFrames + kReverseFrames);
        if (lap == 0)
            runner.Run(press);
        else if (lap == kThrottleFrames)
            runner.Run(reverse);
        BusyFrame(host);
        allocations += engine.lastFrameAllocations();
        ++frame;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    log::SetEnabled(true);
}
// Sixty seconds of driving: five laps.
BENCHMARK(BM_BusyCityFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
