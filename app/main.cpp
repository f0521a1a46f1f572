#include "app/DemoScene.h"
#include "app/Dump.h"
#include "app/Options.h"
#include "app/script/ScriptRunner.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefStore.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace engine;

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kDemoSeconds = 5.0;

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

// Reads and parses a script before anything starts; a bad script is a usage error.
std::optional<std::vector<citydrive::script::Command>> LoadScript(
    const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "citydrive: cannot read the script %s\n", file.c_str());
        return std::nullopt;
    }
    try {
        return citydrive::script::Parse(text.str());
    } catch (const citydrive::script::ScriptError& e) {
        std::fprintf(stderr, "citydrive: %s: %s\n", file.c_str(), e.what());
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv) {
    citydrive::Options options;
    if (auto exitCode = citydrive::ParseOptions(argc, argv, options))
        return *exitCode;

    std::vector<citydrive::script::Command> script;
    if (!options.script.empty()) {
        auto parsed = LoadScript(options.script);
        if (!parsed)
            return 2;
        script = std::move(*parsed);
    }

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

    // Headless: virtual time on a manual clock, as fast as the machine goes.
    citydrive::script::Host host;
    host.step = [&] {
        clock->Advance(kHeadlessFrame);
        engine.Tick();
    };
    citydrive::script::Runner runner(engine, host);
    citydrive::script::Outcome outcome;
    if (!options.script.empty()) {
        runner.SetMaxSeconds(options.maxSeconds);
        outcome = runner.Run(script);
    } else {
        runner.SetMaxSeconds(options.maxSeconds.value_or(kDemoSeconds));
        citydrive::script::Command forever;
        forever.kind = citydrive::script::Command::Kind::Wait;
        forever.numbers = {1e9};
        outcome = runner.Run({forever});
    }
    engine.Shutdown();
    if (!options.dump.empty() && !citydrive::WriteDump(engine, options.dump) &&
        outcome.exitCode == 0)
        outcome.exitCode = 1;
    if (outcome.exitCode != 0)
        std::fprintf(stderr, "citydrive: %s\n", outcome.message.c_str());
    return outcome.exitCode;
}
