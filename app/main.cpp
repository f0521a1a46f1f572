#include "app/DemoScene.h"
#include "app/Options.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefStore.h"

#include <cstdio>
#include <memory>

namespace {

using namespace engine;

constexpr double kHeadlessFrame = 1.0 / 60.0;

// Opens the saved progress, or says why it can't.
std::unique_ptr<PrefStore> OpenStore(const std::filesystem::path& dir) {
    try {
        return PrefStore::Open(dir);
    } catch (const PrefStoreLockedError& e) {
        std::fprintf(stderr, "citydrive: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "citydrive: saved progress in %s cannot be opened: %s\n", dir.c_str(),
                     e.what());
    }
    return nullptr;
}

// Headless: virtual time on a manual clock, as fast as the machine goes.
int RunHeadless(Engine& engine, ManualClock& clock, double seconds) {
    const auto frames = static_cast<long>(seconds / kHeadlessFrame + 0.5);
    for (long i = 0; i < frames && !engine.application().QuitRequested(); ++i) {
        clock.Advance(kHeadlessFrame);
        engine.Tick();
    }
    engine.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    citydrive::Options options;
    if (auto exitCode = citydrive::ParseOptions(argc, argv, options))
        return *exitCode;
    log::SetEnabled(!options.quiet);
    Random::InitState(options.seed);

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    auto store = OpenStore(dataDir);
    if (!store)
        return 3;

    DeviceFacts device = ReadDeviceFacts();
    if (options.deviceMemoryMB)
        device.memoryMB = *options.deviceMemoryMB;
    if (options.deviceModel)
        device.model = *options.deviceModel;
    if (options.refreshRate)
        device.refreshRate = *options.refreshRate;

    auto clock = std::make_shared<ManualClock>();
    Engine::Options engineOptions;
    engineOptions.clock = clock;
    engineOptions.prefs = std::move(store);
    engineOptions.application = std::make_unique<Application>(device);
    Engine engine(std::move(engineOptions));

    log::Info("citydrive {} headless, saved progress in {}", CITYDRIVE_VERSION, dataDir.string());
    citydrive::RegisterDemoScene(engine);
    engine.LoadSceneNow("EngineDemo");
    return RunHeadless(engine, *clock, options.seconds);
}
