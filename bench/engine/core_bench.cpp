#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace engine;

class Idle : public Behaviour {
  protected:
    void Update() override {}
};

struct World {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Engine> engine;
    World() {
        Engine::Options options;
        options.clock = clock;
        engine = std::make_unique<Engine>(std::move(options));
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        engine->Tick();
    }
};

// Whole-frame cost with N idle behaviours; per_behaviour divides it by N, so it also carries
// the frame's fixed cost (about one physics step per 60 Hz frame).
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    World world;
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i)
        world.engine->CreateGameObject("Idle")->AddComponent<Idle>();
    world.Frame();  // the Starts
    for (auto _ : state)
        world.Frame();
    if (count > 0)
        state.counters["ns_per_behaviour"] = benchmark::Counter(
            static_cast<double>(count),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Instantiate a 10-object prefab (a root with nine children, one behaviour each), destroy it
// and let the frame flush it.
void BM_InstantiateDestroyPrefab10(benchmark::State& state) {
    World world;
    Prefab prefab{
        "Car", [&](GameObject& root) {
            root.AddComponent<Idle>();
            for (int i = 0; i < 9; ++i)
                world.engine->CreateGameObject("Part", &root.transform())->AddComponent<Idle>();
        }};
    for (auto _ : state) {
        GameObject* car = world.engine->Instantiate(prefab, Vec3(1, 0, 2));
        world.engine->Destroy(car);
        world.Frame();
    }
}
BENCHMARK(BM_InstantiateDestroyPrefab10)->Unit(benchmark::kMicrosecond);

class Looper : public Behaviour {
  public:
    Task Loop() {
        for (;;)
            co_await NextFrame();
    }
};

// 1000 tasks each resumed once a frame; per_resume is the frame time over the task count.
void BM_TaskResume(benchmark::State& state) {
    World world;
    constexpr int kTasks = 1000;
    auto* looper = world.engine->CreateGameObject("Looper")->AddComponent<Looper>();
    for (int i = 0; i < kTasks; ++i)
        looper->StartCoroutine(looper->Loop());
    world.Frame();
    for (auto _ : state)
        world.Frame();
    state.counters["ns_per_resume"] = benchmark::Counter(
        kTasks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TaskResume)->Unit(benchmark::kMicrosecond);

}  // namespace
