#include "app/Program.h"

#include "app/Autoplay.h"
#include "app/Dump.h"
#include "app/FrameStats.h"
#include "app/script/ScriptRunner.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefStore.h"
#include "game/ads/SolarEngineInit.h"
#include "game/core/PrefsManager.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/common/ServiceSetup.h"

#ifdef CITYDRIVE_HAS_RENDER
#include "render/DesktopPresenter.h"
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace citydrive {
namespace {

using namespace engine;

constexpr double kHeadlessFrame = 1.0 / 60.0;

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

std::optional<std::vector<script::Command>> LoadScript(const Options& options, bool autoplay) {
    std::string text;
    std::string source = "autoplay";
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        std::stringstream buffer;
        buffer << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "citydrive: cannot read the script %s\n", options.script.c_str());
            return std::nullopt;
        }
        text = buffer.str();
        source = options.script.string();
    } else if (autoplay) {
        text = AutoplayScript();
    } else {
        return std::vector<script::Command>{};
    }
    try {
        return script::Parse(text);
    } catch (const script::ScriptError& e) {
        std::fprintf(stderr, "citydrive: %s: %s\n", source.c_str(), e.what());
        return std::nullopt;
    }
}

bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int RunProgram(const Options& options) {
    log::ForceEnabled(options.log);
    Random::InitState(options.seed);

    // Windowed when a display exists (and this build has the desktop presentation).
    bool windowed = false;
#ifdef CITYDRIVE_HAS_RENDER
    std::unique_ptr<render::DesktopPresenter> presenter;
    if (!options.headless) {
        if (DisplayAvailable()) {
            presenter = std::make_unique<render::DesktopPresenter>();
            render::WindowOptions window;
            window.width = options.width;
            window.height = options.height;
            window.fullscreen = options.fullscreen;
            windowed = presenter->Open(window);
            if (!windowed)
                presenter.reset();
        }
        if (!windowed)
            std::fprintf(stderr, "citydrive: no display; running headless\n");
    }
#else
    if (!options.headless)
        std::fprintf(stderr, "citydrive: this build has no window; running headless\n");
#endif

    // Headless with nothing else to do plays the autoplay.
    const bool autoplay = options.autoplay || (!windowed && options.script.empty());
    auto script = LoadScript(options, autoplay);
    if (!script)
        return 2;

    const std::filesystem::path dataDir =
        options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    auto store = OpenStore(dataDir);
    if (!store)
        return 2;

    DeviceFacts device = ReadDeviceFacts();
    if (options.deviceMemoryMB)
        device.memoryMB = *options.deviceMemoryMB;
    if (options.deviceModel)
        device.model = *options.deviceModel;
    if (options.refreshRate)
        device.refreshRate = *options.refreshRate;

    std::shared_ptr<ManualClock> manualClock;
    Engine::Options engineOptions;
    if (windowed) {
        engineOptions.clock = std::make_shared<SystemClock>();
    } else {
        manualClock = std::make_shared<ManualClock>();
        engineOptions.clock = manualClock;
    }
    engineOptions.prefs = std::move(store);
    engineOptions.application = std::make_unique<Application>(device);
    Engine engine(std::move(engineOptions));
    log::Info("citydrive {} {}, saved progress in {}", CITYDRIVE_VERSION,
              windowed ? "windowed" : "headless", dataDir.string());

#ifdef CITYDRIVE_HAS_RENDER
    if (presenter) {
        presenter->Attach(engine);
        if (options.refreshRate)
            engine.application().device.refreshRate = *options.refreshRate;
    }
#endif

    kit::services::ServiceOptions serviceOptions;
    if (!options.adsConfig.empty())
        serviceOptions.adsConfig = options.adsConfig;
    if (!options.remoteConfig.empty())
        serviceOptions.remoteConfig = options.remoteConfig;
    serviceOptions.dataDir = dataDir;
    serviceOptions.seed = options.seed;
    kit::services::InstallServices(engine, serviceOptions);
    // The attribution service's app key is a setting of the installation, never part of the
    // program; it is only ever logged masked.
    if (const char* key = std::getenv("CITYDRIVE_ATTRIBUTION_APP_KEY"))
        SolarEngineInit::SetAppKeySetting(key);

    PrefsManager::PublishState(engine.states());
    engine.states().Register("time.scale", [&engine]() -> StateValues::Value {
        return double(engine.time().timeScale);
    });
    content::RegisterScenes(engine);
    engine.LoadSceneNow(content::kSplashScene);

    FrameStats stats;
    std::vector<std::string> scenesVisited{engine.activeScene().name()};
    script::Host host;
    host.step = [&] {
        const auto start = std::chrono::steady_clock::now();
        double presentSeconds = 0.0;
#ifdef CITYDRIVE_HAS_RENDER
        if (presenter) {
            if (!presenter->PumpEvents(engine))
                engine.application().Quit();
            engine.Tick();
            presentSeconds = presenter->lastRenderSeconds();
        }
#endif
        if (manualClock) {
            manualClock->Advance(kHeadlessFrame);
            engine.Tick();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stats.Add(std::max(0.0, seconds - presentSeconds));
        if (engine.activeScene().name() != scenesVisited.back())
            scenesVisited.push_back(engine.activeScene().name());
    };
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter)
        host.screenshot = [&](const std::string& path) -> std::optional<std::string> {
            if (presenter->Screenshot(path))
                return std::nullopt;
            return "the screenshot could not be written to " + path;
        };
#endif

    script::Runner runner(engine, host);
    runner.SetMaxSeconds(options.maxSeconds);
    script::Outcome outcome;
    if (!script->empty()) {
        outcome = runner.Run(*script);
    } else {
        // Windowed and unscripted: play until the window closes or the game quits.
        script::Command forever;
        forever.kind = script::Command::Kind::Wait;
        forever.numbers = {1e12};
        outcome = runner.Run({forever});
    }
    engine.Shutdown();

#ifdef CITYDRIVE_HAS_RENDER
    if (presenter && !options.screenshot.empty() && !presenter->Screenshot(options.screenshot))
        std::fprintf(stderr, "citydrive: the screenshot could not be written to %s\n",
                     options.screenshot.c_str());
#endif
    if (!windowed && !options.screenshot.empty())
        std::fprintf(stderr, "citydrive: --screenshot needs a window; none was taken\n");
    if (!options.dump.empty() && !WriteDump(engine, options.dump) && outcome.exitCode == 0)
        outcome.exitCode = 1;
    if (outcome.exitCode != 0)
        std::fprintf(stderr, "citydrive: %s\n", outcome.message.c_str());
    if (autoplay && options.script.empty()) {
        std::string path;
        for (const std::string& s : scenesVisited)
            path += (path.empty() ? "" : " -> ") + s;
        std::printf("autoplay %s: scenes %s; coins %d; analytics events %zu\n",
                    outcome.exitCode == 0 ? "done" : "FAILED", path.c_str(),
                    PrefsManager::GetCoinsValue(),
                    kit::analytics::AnalyticsServices::Of(engine).sink().Events().size());
    }
    if (options.benchmark)
        std::printf("%s\n", stats.Summary().c_str());
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter)
        presenter->Detach();
#endif
    return outcome.exitCode;
}

}  // namespace citydrive
