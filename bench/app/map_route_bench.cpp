// What the mission route costs the frame: the open-world scene with the player at the wheel
// driving the benchmark drive's laps, the minimap turning with the car, once without a route
// and once with the route across the bridge drawn on the maps (its start following the car,
// searched again every 2 s). Headless, a sixtieth of a second of virtual time a frame;
// allocs_per_frame is the mean of the engine's heap-allocation counter over the timed frames.

#include "app/Autoplay.h"
#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "bench/app/HeadlessGame.h"
#include "content/MapCanvases.h"
#include "content/city/CityGenerator.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "game/gameplay/Maps.h"
#include "kit/minimap/MinimapCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace engine;

// The timed frame (valgrind --tool=callgrind --toggle-collect=*RouteFrame*).
[[gnu::noinline]] void RouteFrame(const citydrive::script::Host& host) {
    host.step();
}

void BM_DrivingFrameWithRoute(benchmark::State& state) {
    log::SetEnabled(false);
    bench::HeadlessGame game;
    bench::LapDrive drive(game);
    if (const std::string failed = drive.Start(); !failed.empty()) {
        state.SkipWithError(("the drive did not start: " + failed).c_str());
        log::SetEnabled(true);
        return;
    }
    if (state.range(0) != 0 && !DeveloperActions::Run(game.engine, "RouteAcrossTheBridge")) {
        state.SkipWithError("the scene has no route control");
        log::SetEnabled(true);
        return;
    }
    // Into the steady frame first: the route's pieces are made on its first drawing.
    for (int i = 0; i < 120; ++i)
        drive.Frame(RouteFrame);
    drive.allocations = 0;
    for (auto _ : state)
        drive.Frame(RouteFrame);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(drive.allocations),
                                                            benchmark::Counter::kAvgIterations);
    log::SetEnabled(true);
}
// Thirty seconds of driving, without (0) and with (1) the route.
BENCHMARK(BM_DrivingFrameWithRoute)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1800)
    ->Unit(benchmark::kMicrosecond);

// The maps alone: the city's roads on the minimap without (0) and with (1) a route to the far
// district, while
// the player drives round a block (the minimap turning with them, the route's start
// following, searched again every 2 s). The frame runs only the maps, so its allocations
// are theirs.
void BM_MapsAloneWithRoute(benchmark::State& state) {
    log::SetEnabled(false);
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    Engine engine(std::move(options));
    const citydrive::content::CityLayout city = citydrive::content::CityGenerator::Generate(engine);
    GameObject* player = engine.CreateGameObject("Player");
    GameObject* eye = engine.CreateGameObject("Camera");
    auto* camera = eye->AddComponent<Camera>();
    const citydrive::content::MapCanvases maps =
        citydrive::content::BuildMapCanvases(engine, city, player->transform(), *camera);
    GameObject* target = engine.CreateGameObject("Target");
    target->transform().SetPosition(city.nodes.back());
    maps.mapPath->Target = &target->transform();
    maps.mapPath->line->SetActive(state.range(0) != 0);
    // Round the block next to the start, 62 m a side, at 20 m/s.
    const Vec3 corner = city.nodes.front();
    auto placeAt = [&](int frame) {
        const float along = std::fmod(float(frame) * (20.0f / 60.0f), 248.0f);
        const int side = int(along / 62.0f);
        const float on = std::fmod(along, 62.0f);
        const Vec3 dirs[4] = {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 0, -1)};
        Vec3 at = corner;
        for (int i = 0; i < side; ++i)
            at += dirs[i] * 62.0f;
        at += dirs[side] * on;
        player->transform().SetPositionAndRotation(at, math::LookRotation(dirs[side]));
    };
    int frame = 0;
    for (; frame < 600; ++frame) {  // every route length once, and the pieces made
        placeAt(frame);
        clock->Advance(1.0 / 60.0);
        engine.Tick();
    }
    uint64_t allocations = 0;
    citydrive::script::Host host;
    host.step = [&] { engine.Tick(); };
    for (auto _ : state) {
        placeAt(frame++);
        clock->Advance(1.0 / 60.0);
        RouteFrame(host);
        allocations += engine.lastFrameAllocations();
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["route_points"] = double(maps.mapPath->map->route().size());
    log::SetEnabled(true);
}
BENCHMARK(BM_MapsAloneWithRoute)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
