// Navigation over the busy city: a 600 m ground with 11 x 11 buildings of 30 m (roads of
// about 24 m between them). Bakes, cache loads, nearest-point queries, long paths and a
// stepping crowd.
#include "bench/support/NavCity.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavBaker.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using namespace engine;

constexpr float kCitySize = bench::kNavCitySize;

// A bake that produced nothing must not pass as a fast one.
void CheckMesh(benchmark::State& state, const NavMesh* mesh) {
    if (!mesh || mesh->polygonCount() == 0)
        state.SkipWithError("the city did not bake");
}

const NavGeometry& CityGeometry() {
    return bench::NavCityGeometry();
}

const NavMesh& CityMesh() {
    static const std::unique_ptr<NavMesh> mesh = NavMesh::Bake(CityGeometry(), NavBakeSettings{});
    return *mesh;
}

std::filesystem::path CacheDirectory() {
    return std::filesystem::temp_directory_path() /
           ("citydrive-nav-bench-" + std::to_string(::getpid()));
}

void Quiet() {
    log::SetEnabled(false);
}

// Tiled bake on 1 worker, on 2 (a small CI machine) and on every core.
void BM_NavBakeCity(benchmark::State& state) {
    Quiet();
    NavBakeSettings settings;
    settings.threads = int(state.range(0));
    std::unique_ptr<NavMesh> mesh;
    for (auto _ : state) {
        mesh = NavMesh::Bake(CityGeometry(), settings);
        benchmark::DoNotOptimize(mesh.get());
    }
    CheckMesh(state, mesh.get());
    state.counters["workers"] = NavBaker::WorkerCount(settings, mesh ? mesh->tileCount() : 1);
    state.counters["cores"] = std::thread::hardware_concurrency();
    state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
    state.counters["polygons"] = mesh ? mesh->polygonCount() : 0;
}
BENCHMARK(BM_NavBakeCity)
    ->Arg(1)
    ->Arg(2)
    ->Arg(int(std::thread::hardware_concurrency()))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The whole city as one tile on one thread: the single-mesh figure the tiling is measured
// against.
void BM_NavBakeCitySingleMesh(benchmark::State& state) {
    Quiet();
    NavBakeSettings settings;
    settings.tileSize = 2048;
    settings.threads = 1;
    std::unique_ptr<NavMesh> mesh;
    for (auto _ : state) {
        mesh = NavMesh::Bake(CityGeometry(), settings);
        benchmark::DoNotOptimize(mesh.get());
    }
    CheckMesh(state, mesh.get());
    state.counters["tiles"] = mesh ? mesh->tileCount() : 0;
}
BENCHMARK(BM_NavBakeCitySingleMesh)->Unit(benchmark::kMillisecond)->Iterations(2);

// Hashing the geometry, reading and checking the file, and building the Detour mesh.
void BM_NavLoadCityFromCache(benchmark::State& state) {
    Quiet();
    const auto dir = CacheDirectory();
    if (!CityMesh().SaveToCache(dir)) {
        state.SkipWithError("could not write the cache");
        return;
    }
    std::unique_ptr<NavMesh> mesh;
    for (auto _ : state) {
        mesh = NavMesh::LoadCached(CityGeometry(), NavBakeSettings{}, dir);
        benchmark::DoNotOptimize(mesh.get());
    }
    CheckMesh(state, mesh.get());
    state.counters["bytes"] =
        double(std::filesystem::file_size(NavMeshCache::PathFor(dir, CityMesh().key())));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_NavLoadCityFromCache)->Unit(benchmark::kMillisecond);

std::vector<Vec3> RandomPoints(int count, float height) {
    Random::InitState(7);
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(Random::Range(-kCitySize / 2, kCitySize / 2),
                            Random::Range(0.0f, height),
                            Random::Range(-kCitySize / 2, kCitySize / 2));
    return points;
}

// 10,000 nearest-point queries per iteration at points drawn over the whole city. The
// search distance is the walkers' (a hundredth of the mesh's diagonal, about 8.5 m) or the
// spawners' 1000 m; per_query is the time of one.
void BM_NavSamplePosition(benchmark::State& state) {
    Quiet();
    const NavMesh& mesh = CityMesh();
    const float reach = float(state.range(0));
    const std::vector<Vec3> points = RandomPoints(10000, 2.0f);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (Vec3 p : points)
            found += mesh.SamplePosition(p, reach, NavAreas::kAllAreas).has_value();
        benchmark::DoNotOptimize(found);
    }
    state.counters["per_query"] =
        benchmark::Counter(double(points.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
    state.counters["found"] = found;
}
BENCHMARK(BM_NavSamplePosition)->Arg(8)->Arg(1000)->Unit(benchmark::kMillisecond);

// 1,000 paths per iteration, each from the west third of the city to the east third (about
// 400 m, weaving between the blocks).
void BM_NavLongPaths(benchmark::State& state) {
    Quiet();
    const NavMesh& mesh = CityMesh();
    Random::InitState(11);
    std::vector<std::pair<Vec3, Vec3>> trips;
    while (trips.size() < 1000) {
        const Vec3 a(Random::Range(-290.0f, -100.0f), 0, Random::Range(-290.0f, 290.0f));
        const Vec3 b(Random::Range(100.0f, 290.0f), 0, Random::Range(-290.0f, 290.0f));
        const auto ha = mesh.SamplePosition(a, 20.0f, NavAreas::kAllAreas);
        const auto hb = mesh.SamplePosition(b, 20.0f, NavAreas::kAllAreas);
        if (ha && hb)
            trips.emplace_back(ha->position, hb->position);
    }
    NavPath path;
    int complete = 0;
    double length = 0.0;
    for (auto _ : state) {
        complete = 0;
        length = 0.0;
        for (const auto& [from, to] : trips) {
            mesh.CalculatePath(from, to, NavAreas::kAllAreas, path);
            complete += path.status == NavPathStatus::Complete;
            length += path.Length();
        }
        benchmark::DoNotOptimize(length);
    }
    if (complete != int(trips.size()))
        state.SkipWithError("some paths did not complete");
    state.counters["per_path"] =
        benchmark::Counter(double(trips.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
    state.counters["mean_length_m"] = length / double(trips.size());
}
BENCHMARK(BM_NavLongPaths)->Unit(benchmark::kMillisecond);

// One 60 Hz frame of the whole engine with N pedestrians walking the city on the crowd.
void BM_NavCrowdFrame(benchmark::State& state) {
    Quiet();
    auto clock = std::make_shared<ManualClock>();
    Engine::Options options;
    options.clock = clock;
    auto engine = std::make_unique<Engine>(std::move(options));
    auto nav = std::make_unique<NavSystem>(*engine);
    nav->SetNavMesh(NavMesh::Bake(CityGeometry(), NavBakeSettings{}));
    Random::InitState(3);
    const auto somewhere = [&] {
        for (;;) {
            const Vec3 p(Random::Range(-290.0f, 290.0f), 0, Random::Range(-290.0f, 290.0f));
            if (auto hit = nav->SamplePosition(p, 10.0f, NavAreas::kAllAreas))
                return hit->position;
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject* go = engine->CreateGameObject("Pedestrian");
        go->transform().SetPosition(somewhere());
        agents.push_back(go->AddComponent<NavMeshAgent>());
        agents.back()->speed = 1.5f;
        agents.back()->SetDestination(somewhere());
    }
    const auto frame = [&] {
        clock->Advance(1.0 / 60.0);
        engine->Tick();
    };
    for (int i = 0; i < 30; ++i)
        frame();  // paths found, everyone under way
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        for (NavMeshAgent* agent : agents)
            if (agent->remainingDistance() < 1.0f)
                agent->SetDestination(somewhere());
        state.ResumeTiming();
    }
    state.counters["agents"] = double(nav->agentCount());
    nav.reset();
    engine.reset();
}
BENCHMARK(BM_NavCrowdFrame)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
