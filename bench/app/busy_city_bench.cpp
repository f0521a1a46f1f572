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

// The timed frame, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect=*BusyFrame*).
[[gnu::noinline]] void BusyFrame(const citydrive::script::Host& host) {
    host.step();
}

void BM_BusyCityFrame(benchmark::State& state) {
    log::SetEnabled(false);
    citydrive::content::SetTrafficCarCount(kTrafficCars);
    bench::HeadlessGame game;
    bench::LapDrive drive(game);
    if (const std::string failed = drive.Start(); !failed.empty()) {
        state.SkipWithError(("the drive did not start: " + failed).c_str());
        log::SetEnabled(true);
        return;
    }
    for (auto _ : state)
        drive.Frame(BusyFrame);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(drive.allocations),
                                                            benchmark::Counter::kAvgIterations);
    log::SetEnabled(true);
}
// Sixty seconds of driving: five laps.
BENCHMARK(BM_BusyCityFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
