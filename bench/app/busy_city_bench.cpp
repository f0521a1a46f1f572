// One frame of the busy city: the open-world gameplay scene with 56 traffic cars around the
// player, who is at the wheel of the car from the parked row, driving away down the road and
// back in reverse (the benchmark drive's laps). Headless, a sixtieth of a second of virtual time
// a frame; the scene's load and the walk to the car come before the timing starts. The frames
// are a fixed number, so two builds time the very same drive; allocs_per_frame is the mean of
// the engine's heap-allocation counter over them.

#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "content/Scenes.h"
#include "content/Traffic.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/PrefsManager.h"
#include "kit/common/ServiceSetup.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

constexpr int kTrafficCars = 56;
constexpr int kThrottleFrames = 300;  // 5 s away down the road
constexpr int kReverseFrames = 420;   // 7 s braking and back

// Into the open world, along the kerb to the car at the head of the parked row, and in.
constexpr const char* kIntoTheCar = R"(wait 2.5
click "Canvas/Continue"
frames 2
click Canvas/OpenWorld
frames 2
expect scene GamePlay_ZQ
wait 2.5
hold key D 5.8
hold key W 0.9
wait 0.5
click GameplayCanvas/GetInCar
wait 0.5
expect state player.mode == CarDriving
)";

// The timed frame, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect=*BusyFrame*).
[[gnu::noinline]] void BusyFrame(const citydrive::script::Host& host) {
    host.step();
}

void BM_BusyCityFrame(benchmark::State& state) {
    log::SetEnabled(false);
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    Engine engine(std::move(options));
    kit::services::InstallServices(engine, {});
    citydrive::PrefsManager::PublishState(engine.states());
    citydrive::content::SetTrafficCarCount(kTrafficCars);
    citydrive::content::RegisterScenes(engine);
    engine.LoadSceneNow(citydrive::content::kSplashScene);

    citydrive::script::Host host;
    host.step = [&] {
        clock->Advance(1.0 / 60.0);
        engine.Tick();
    };
    citydrive::script::Runner runner(engine, host);
    const auto outcome = runner.Run(citydrive::script::Parse(kIntoTheCar));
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
