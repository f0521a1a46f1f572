// Wall time from a start to the menu scene, headless, for a player whose profile is saved:
// engine, services, scenes, the splash with its loading, "Screen Selection" (which goes straight
// on), then the menu with its screens.

#include "bench/app/HeadlessGame.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>

namespace {

using namespace engine;

void BM_StartToMenu(benchmark::State& state) {
    log::SetEnabled(false);
    int64_t frames = 0;
    for (auto _ : state) {
        bench::HeadlessGame game;
        Engine& engine = game.engine;
        engine::PlayerPrefs::SetInt("ProfileFill", 1);
        int64_t iterationFrames = 0;
        while (engine.activeScene().name() != citydrive::content::kMenuScene) {
            game.Frame();
            ++frames;
            if (++iterationFrames > 100000) {
                state.SkipWithError("the menu was never reached");
                break;
            }
        }
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    log::SetEnabled(true);
}
// Registered first, run once: the process's first start, when the sounds are synthesised.
BENCHMARK(BM_StartToMenu)
    ->Name("BM_ColdStartToMenu")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Every later start in the same process.
BENCHMARK(BM_StartToMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
