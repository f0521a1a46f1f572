#include "tests/support/EngineFixture.h"

#include "engine/math/Random.h"
#include "engine/nav/NavBakeWorker.h"

#include <algorithm>

namespace engine::testing {

EngineFixture::EngineFixture() : clock(std::make_shared<ManualClock>()) {
    // The game's dice start from the same state in every test, as a seeded headless run does:
    // left to the random device, where traffic spawns (and so what a car meets) differs from
    // one run to the next.
    Random::InitState(kSeed);
    Engine::Options options;
    options.clock = clock;
    engine = std::make_unique<Engine>(std::move(options));
    // Navigation meshes a scene asks for wait until the test steps the worker (or never come):
    // no test bakes on a thread it does not join.
    engine->GetOrCreateSystem<NavBakeWorker>(NavBakeWorker::Mode::Stepped);
}

EngineFixture::~EngineFixture() = default;

void EngineFixture::StepFrame(double seconds) {
    clock->Advance(seconds);
    engine->Tick();
}

void EngineFixture::StepFrames(int count, double seconds) {
    for (int i = 0; i < count; ++i)
        StepFrame(seconds);
}

void EngineFixture::RunFor(double seconds, double frame) {
    const int frames = static_cast<int>(seconds / frame + 0.5);
    StepFrames(frames, frame);
}

void EngineFixture::PressKey(const std::string& key) {
    engine->input().SetKey(key, true);
    StepFrame();
    engine->input().SetKey(key, false);
}

size_t Journal::Count(const std::string& entry) const {
    return static_cast<size_t>(std::count(entries_.begin(), entries_.end(), entry));
}

}  // namespace engine::testing
