#include "app/Program.h"

#include "app/Autoplay.h"
#include "app/Dump.h"
#include "app/FrameStats.h"
#include "app/FrameTrace.h"
#include "app/Recording.h"
#include "app/Session.h"
#include "app/script/ScriptRunner.h"
#include "content/ContentData.h"
#include "content/Navigation.h"
#include "content/Scenes.h"
#include "content/Traffic.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/io/TextFile.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefStore.h"
#include "game/ads/SolarEngineInit.h"
#include "game/core/GameSounds.h"
#include "game/core/GraphicsQuality.h"
#include "game/core/PrefsManager.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/Attribution.h"
#include "kit/common/ServiceSetup.h"
#include "kit/common/SettingsFile.h"
#include "kit/data/DataFile.h"

#ifdef CITYDRIVE_HAS_RENDER
#include "render/DesktopPresenter.h"
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

namespace citydrive {
namespace {

using namespace engine;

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

// The script to play: the --script file, the autoplay, or none (an empty list) for an
// unscripted windowed run. Nothing, with a message, when the script cannot be used.
std::optional<std::vector<script::Command>> LoadScript(const Options& options, bool autoplay) {
    std::string text;
    std::string source = "autoplay";
    if (!options.script.empty()) {
        engine::TextFileResult file = engine::ReadTextFile(options.script, script::kMaxScriptBytes);
        if (!file.text) {
            std::fprintf(stderr, "citydrive: the script %s cannot be read: %s\n",
                         options.script.c_str(), file.error.c_str());
            return std::nullopt;
        }
        text = std::move(*file.text);
        source = options.script.string();
    } else if (options.benchmark && !options.autoplay) {
        text = BenchmarkScript();
        source = "benchmark";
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

#ifdef CITYDRIVE_HAS_RENDER
bool DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
#endif

// The settings file's contents as the session starts with it (empty when it cannot be read:
// the replay's reader then fails on it as this run's did).
SettingsFile ReadSettings(const std::filesystem::path& path) {
    // Under the same rules as the settings reader, so a FIFO or /dev/zero cannot hold the start.
    engine::TextFileResult file = engine::ReadTextFile(path, kit::services::kMaxSettingsBytes);
    return SettingsFile{path.filename().string(), file.text.value_or(std::string())};
}

// The content folder's data files as the session starts with them, by name (one that cannot
// be read is kept empty: the replay's reader then fails on it as this run's would have).
std::vector<SettingsFile> ReadContentFiles(const std::filesystem::path& folder) {
    std::vector<SettingsFile> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        engine::TextFileResult file =
            engine::ReadTextFile(entry.path(), kit::data::kMaxDataFileBytes);
        files.push_back({entry.path().filename().string(), file.text.value_or(std::string())});
    }
    std::sort(files.begin(), files.end(),
              [](const SettingsFile& a, const SettingsFile& b) { return a.name < b.name; });
    return files;
}

AttributionKeyKind KindOfKey(const char* key) {
    if (!key)
        return AttributionKeyKind::None;
    return kit::analytics::Attribution::IsWellFormedAppKey(key) ? AttributionKeyKind::WellFormed
                                                                : AttributionKeyKind::Malformed;
}

// A replay's settings files live in a private folder for the run.
class ReplayFiles {
  public:
    ~ReplayFiles() {
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    std::optional<std::filesystem::path> Write(const std::optional<SettingsFile>& file) {
        if (!file || !MakeDir())
            return std::nullopt;
        return Put(dir_, *file, "settings.json");
    }
    // The recorded data files, in a folder of their own; nullopt when it cannot be made.
    std::optional<std::filesystem::path> WriteContent(const std::vector<SettingsFile>& files) {
        if (!MakeDir())
            return std::nullopt;
        const std::filesystem::path folder = dir_ / "content";
        std::error_code ec;
        if (!std::filesystem::create_directory(folder, ec) && ec) {
            failed_ = true;
            return std::nullopt;
        }
        for (const SettingsFile& file : files)
            Put(folder, file, "data.json");
        return folder;
    }
    bool failed() const { return failed_; }
    // `what`: "settings" or "data", the kind of files that could not be written.
    void SayFailed(const char* what) const {
        std::fprintf(stderr,
                     "citydrive: the recorded %s files cannot be written to a temporary folder "
                     "(%s); the replay would not start as the session did\n",
                     what, dir_.empty() ? "none could be made" : dir_.c_str());
    }

  private:
    bool MakeDir() {
        if (!dir_.empty())
            return true;
        std::error_code ec;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        std::string pattern = (temp / "citydrive-replay-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            failed_ = true;
            return false;
        }
        dir_ = pattern;
        return true;
    }
    std::filesystem::path Put(const std::filesystem::path& folder, const SettingsFile& file,
                              const char* fallbackName) {
        // Only the name's last part, so a recorded name can never point outside the folder.
        std::string name = std::filesystem::path(file.name).filename().string();
        if (name.empty() || name == "." || name == "..")
            name = fallbackName;
        const std::filesystem::path path = folder / name;
        std::ofstream out(path, std::ios::binary);
        out << file.text;
        if (!out)
            failed_ = true;
        return path;
    }
    std::filesystem::path dir_;
    bool failed_ = false;
};

#ifdef CITYDRIVE_HAS_RENDER
std::filesystem::path OverlayRecordingPath(const std::filesystem::path& dataDir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "session-%Y%m%d-%H%M%S.cdrec", &local);
    return dataDir / "recordings" / name;
}
#endif

}  // namespace

int RunProgram(const Options& options) {
    log::ForceEnabled(options.log);

    // A replay starts from what the recording started from; a refused one is not used at all.
    std::optional<SessionReplay> replay;
    if (!options.replay.empty()) {
        auto loaded = LoadRecording(options.replay, BuildIdentity());
        if (const auto* error = std::get_if<std::string>(&loaded)) {
            std::fprintf(stderr, "citydrive: the recording %s is refused: %s\n",
                         options.replay.c_str(), error->c_str());
            return 2;
        }
        replay.emplace(std::move(std::get<Recording>(loaded)));
        if (const auto& notice = replay->recording().notice)
            std::fprintf(stderr, "citydrive: %s: %s\n", options.replay.c_str(), notice->c_str());
    }

    // Every data file is read and checked before anything is built or shown: a fault stops
    // the run here, with the file, the field and what was expected. A replay reads the data
    // files its recording holds.
    ReplayFiles replayFiles;
    std::filesystem::path contentDir =
        options.contentDir.empty() ? content::DefaultContentDirectory() : options.contentDir;
    if (replay) {
        const auto folder = replayFiles.WriteContent(replay->start().content);
        if (!folder || replayFiles.failed()) {
            replayFiles.SayFailed("data");
            return 2;
        }
        contentDir = *folder;
    }
    try {
        content::LoadContent(contentDir);
    } catch (const kit::data::DataError& e) {
        std::fprintf(stderr, "citydrive: %s%s\n", replay ? "the recording's data files: " : "",
                     e.what());
        return 2;
    }
    const uint32_t seed = replay ? replay->start().seed : options.seed;
    Random::InitState(seed);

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
            window.gles = options.gles;
            if (replay && replay->start().screenSize.x >= 1.0f) {
                window.width = static_cast<int>(replay->start().screenSize.x);
                window.height = static_cast<int>(replay->start().screenSize.y);
            }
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
    if (windowed && options.varyingFrames)
        std::fprintf(stderr,
                     "citydrive: --varying-frames is for headless runs; the window keeps "
                     "its own frame times\n");

    // Headless with nothing else to do plays the autoplay (or, benchmarking, the drive).
    const bool autoplay = !replay && (options.autoplay ||
                                      (!windowed && options.script.empty() && !options.benchmark));
    auto script = replay ? std::optional<std::vector<script::Command>>(std::in_place)
                         : LoadScript(options, autoplay);
    if (!script)
        return 2;

    // A replay never touches saved progress: it plays on the recorded keys, in memory. The
    // built-in autoplay plays as a new player (it clears the profile and the daily rewards),
    // so without --data-dir it keeps a folder of its own and never rewrites the player's.
    const std::filesystem::path dataDir = !options.dataDir.empty() ? options.dataDir
                                          : autoplay && options.script.empty()
                                              ? DefaultDataDir() / "autoplay"
                                              : DefaultDataDir();
    std::unique_ptr<PrefStore> store;
    if (replay) {
        store = PrefStore::InMemory();
        for (const auto& [key, value] : replay->start().prefs) {
            if (const auto* i = std::get_if<int32_t>(&value))
                store->SetInt(key, *i);
            else if (const auto* f = std::get_if<float>(&value))
                store->SetFloat(key, *f);
            else
                store->SetString(key, std::get<std::string>(value));
        }
        store->Save();
    } else {
        store = OpenStore(dataDir);
        if (!store)
            return 2;
    }
    SessionStart sessionStart;
    sessionStart.prefs = store->Entries();

    DeviceFacts device;
    if (replay) {
        device = replay->start().device;
    } else {
        device = ReadDeviceFacts();
        if (options.deviceMemoryMB)
            device.memoryMB = *options.deviceMemoryMB;
        if (options.deviceModel)
            device.model = *options.deviceModel;
        if (options.refreshRate)
            device.refreshRate = *options.refreshRate;
    }

    // Real time moves once a frame, from the window's clock, the steady step or a recording.
    auto clock = std::make_shared<FrameClock>();
    FrameTimeSource frameTimes(windowed                ? FrameTimeSource::Kind::Wall
                               : options.varyingFrames ? FrameTimeSource::Kind::Varying
                                                       : FrameTimeSource::Kind::Steady,
                               seed);
    Engine::Options engineOptions;
    engineOptions.clock = clock;
    engineOptions.prefs = std::move(store);
    engineOptions.application = std::make_unique<Application>(device);
    Engine engine(std::move(engineOptions));
    log::Info(
        "citydrive {} {}, {}", CITYDRIVE_VERSION, windowed ? "windowed" : "headless",
        replay ? "replaying " + options.replay.string() : "saved progress in " + dataDir.string());

#ifdef CITYDRIVE_HAS_RENDER
    if (presenter) {
        presenter->SetForwardInput(!replay);
        presenter->Attach(engine);
        if (options.refreshRate)
            engine.application().device.refreshRate = *options.refreshRate;
    }
#endif
    if (replay) {
        Application& application = engine.application();
        application.device = replay->start().device;
        application.windowed = replay->start().windowed;
        application.desktopLinks = false;
        engine.input().SetScreenSize(replay->start().screenSize);
    }

    kit::services::ServiceOptions serviceOptions;
    const char* appKey = std::getenv("CITYDRIVE_ATTRIBUTION_APP_KEY");
    if (replay) {
        serviceOptions.adsConfig = replayFiles.Write(replay->start().adsConfig);
        serviceOptions.remoteConfig = replayFiles.Write(replay->start().remoteConfig);
        if (replayFiles.failed()) {
            replayFiles.SayFailed("settings");
            return 2;
        }
        // Stand-ins of the recorded key's form; the key itself is never recorded.
        switch (replay->start().attributionKey) {
            case AttributionKeyKind::None:
                appKey = nullptr;
                break;
            case AttributionKeyKind::WellFormed:
                appKey = "0000000000000000";
                break;
            case AttributionKeyKind::Malformed:
                appKey = "0";
                break;
        }
    } else {
        if (!options.adsConfig.empty()) {
            serviceOptions.adsConfig = options.adsConfig;
            sessionStart.adsConfig = ReadSettings(options.adsConfig);
        }
        if (!options.remoteConfig.empty()) {
            serviceOptions.remoteConfig = options.remoteConfig;
            sessionStart.remoteConfig = ReadSettings(options.remoteConfig);
        }
        serviceOptions.dataDir = dataDir;
    }
    serviceOptions.seed = seed;
    kit::services::InstallServices(engine, serviceOptions);
    // The attribution service's app key is a setting of the installation, never part of the
    // program; it is only ever logged masked.
    if (appKey)
        SolarEngineInit::SetAppKeySetting(appKey);

    PrefsManager::PublishState(engine.states());
    ApplySavedQuality(engine);
    if (options.qualityLevel)
        engine.application().qualityLevel = *options.qualityLevel;
    engine.states().Register("time.scale", [&engine]() -> StateValues::Value {
        return double(engine.time().timeScale);
    });
    // A replay has the traffic its session had. The built-in autoplay walks and drives by
    // timed keys, which a traffic car in the way throws off, so unless asked for traffic it
    // plays in a city without any.
    if (replay)
        content::SetTrafficCarCount(replay->start().trafficCars);
    else if (options.trafficCars)
        content::SetTrafficCarCount(*options.trafficCars);
    else if (autoplay)
        content::SetTrafficCarCount(0);
    RegisterSounds(ClipLibrary::Default());
    // Baked navigation meshes and synthesised sounds are kept beside the saved progress; a
    // replay leaves the disk be.
    if (!replay) {
        content::SetNavMeshCacheDirectory(dataDir / "navmesh");
        ClipLibrary::Default().SetDiskCache(dataDir / "sounds", std::string(SoundRecipeHash()));
    }
    content::RegisterScenes(engine);
    engine.LoadSceneNow(content::kSplashScene);
    frameTimes.FrameDone(true);  // nor is the time start-up took

    // Every windowed session is kept from its start, so the developer overlay can write it out
    // at any time; headless ones only when asked.
    std::unique_ptr<SessionRecorder> recorder;
    if (!replay && (windowed || !options.record.empty())) {
        sessionStart.seed = seed;
        sessionStart.device = engine.application().device;
        sessionStart.screenSize = engine.input().screenSize();
        sessionStart.windowed = engine.application().windowed;
        sessionStart.attributionKey = KindOfKey(appKey);
        sessionStart.trafficCars = content::TrafficCarCount();
        sessionStart.content = ReadContentFiles(contentDir);
        recorder = std::make_unique<SessionRecorder>(engine, std::move(sessionStart), windowed);
        if (!options.record.empty())
            if (auto error = recorder->StartFile(options.record)) {
                std::fprintf(stderr, "citydrive: %s\n", error->c_str());
                return 2;
            }
    }
    auto reportRecording = [&recorder] {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(recorder->filePath(), ec);
        std::printf("recording: %llu frames, %.1f s of play, %llu bytes: %s\n",
                    static_cast<unsigned long long>(recorder->frameCount()), recorder->seconds(),
                    static_cast<unsigned long long>(ec ? 0 : bytes), recorder->filePath().c_str());
    };
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter && recorder) {
        render::RecordingControls controls;
        controls.active = [&recorder] { return recorder->writingFile(); };
        controls.status = [&recorder] {
            if (!recorder->writingFile())
                return std::string("Writes the session from its start to the data folder");
            return fmt::format("{} frames, {} KB in {}", recorder->frameCount(),
                               recorder->sizeBytes() / 1024,
                               recorder->filePath().filename().string());
        };
        controls.toggle = [&recorder, &reportRecording, dataDir] {
            if (recorder->writingFile()) {
                if (recorder->StopFile())
                    reportRecording();
            } else if (auto error = recorder->StartFile(OverlayRecordingPath(dataDir))) {
                std::fprintf(stderr, "citydrive: %s\n", error->c_str());
            } else {
                std::fprintf(stderr, "citydrive: recording to %s\n", recorder->filePath().c_str());
            }
        };
        presenter->SetRecordingControls(std::move(controls));
    }
#endif

    FrameStats stats;
    FrameStats wholeFrames;  // windowed: the game's work and the drawing together
    std::optional<FrameTrace> trace;
    if (!options.frameHashes.empty()) {
        trace.emplace(options.frameHashes, options.frameDetail);
        if (!trace->ok()) {
            std::fprintf(stderr, "citydrive: cannot write the frame hashes to %s\n",
                         options.frameHashes.c_str());
            return 2;
        }
    }
    std::vector<std::string> scenesVisited{engine.activeScene().name()};
    const auto wallStart = std::chrono::steady_clock::now();
    // One frame; false when there is none (the replay is over, the window closed).
    auto frame = [&]() -> bool {
        const auto start = std::chrono::steady_clock::now();
        double presentSeconds = 0.0;
#ifdef CITYDRIVE_HAS_RENDER
        if (presenter && !presenter->PumpEvents(engine)) {
            engine.application().Quit();
            if (replay)
                return false;
        }
#endif
        if (replay) {
            if (!replay->Next(engine, *clock, options.until))
                return false;
        } else {
            const FrameTime time = frameTimes.Next();
            if (recorder)
                recorder->BeginFrame(time);
            clock->Set(time);
        }
        const uint64_t loads = engine.sceneLoadCount();
        engine.Tick();
        frameTimes.FrameDone(engine.sceneLoadCount() != loads);
        if (recorder)
            recorder->EndFrame();
#ifdef CITYDRIVE_HAS_RENDER
        if (presenter)
            presentSeconds = presenter->lastRenderSeconds();
#endif
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool loaded = engine.sceneLoadCount() != loads;
        stats.Add(std::max(0.0, seconds - presentSeconds), engine.lastFrameAllocations(), loaded);
        wholeFrames.Add(seconds, engine.lastFrameAllocations(), loaded);
        if (trace)
            trace->Record(engine);
        if (engine.activeScene().name() != scenesVisited.back())
            scenesVisited.push_back(engine.activeScene().name());
        // Watching a replay: at the pace it was played.
        if (replay && windowed)
            std::this_thread::sleep_until(
                wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(engine.RealNow())));
        return true;
    };
    script::Host host;
    host.step = [&] { frame(); };
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter)
        host.screenshot = [&](const std::string& path) -> std::optional<std::string> {
            if (presenter->Screenshot(path))
                return std::nullopt;
            return "the screenshot could not be written to " + path;
        };
#endif

    script::Outcome outcome;
    if (replay) {
        const auto wallBegin = std::chrono::steady_clock::now();
        while (!engine.application().QuitRequested() && frame()) {
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
        std::printf("replay: %zu of %zu frames, %.2f s of play in %.2f s\n", replay->framesPlayed(),
                    replay->recording().frames.size(), engine.RealNow(), wall);
    } else {
        script::Runner runner(engine, host);
        runner.SetMaxSeconds(options.maxSeconds);
        if (recorder)
            runner.SetWriteListener(
                [&recorder](const script::Command& c) { recorder->NoteScriptWrite(c); });
        const bool scripted = !options.script.empty() || autoplay || options.benchmark;
        // A script ends when its last line has run (an empty one at once); a windowed run with
        // no script plays until the window closes or the game quits.
        outcome = scripted ? runner.Run(*script) : runner.PlayUntilQuit();
    }
    engine.Shutdown();
    if (recorder && recorder->writingFile() && recorder->StopFile())
        reportRecording();
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter && !options.screenshot.empty() && !presenter->Screenshot(options.screenshot))
        std::fprintf(stderr, "citydrive: the screenshot could not be written to %s\n",
                     options.screenshot.c_str());
#endif
    if (!windowed && !options.screenshot.empty())
        std::fprintf(stderr, "citydrive: --screenshot needs a window; none was taken\n");
    if (outcome.exitCode != 0)
        std::fprintf(stderr, "citydrive: %s\n", outcome.message.c_str());
    if (engine.LastSaveFailed()) {
        std::fprintf(stderr,
                     "citydrive: saved progress could not be written at quit; what changed "
                     "since the last save is lost\n");
        if (outcome.exitCode == 0)
            outcome.exitCode = 1;
    }
    if (!options.dump.empty())
        if (auto error = WriteDump(engine, options.dump)) {
            std::fprintf(stderr, "citydrive: %s\n", error->c_str());
            if (outcome.exitCode == 0)
                outcome.exitCode = 1;
        }
    if (autoplay && options.script.empty()) {
        std::string path;
        for (const std::string& s : scenesVisited)
            path += (path.empty() ? "" : " -> ") + s;
        std::printf("autoplay %s: scenes %s; coins %d; analytics events %zu\n",
                    outcome.exitCode == 0 ? "done" : "FAILED", path.c_str(),
                    PrefsManager::GetCoinsValue(),
                    kit::analytics::AnalyticsServices::Of(engine).sink().Events().size());
    }
    if (options.benchmark) {
        std::printf("%s, %d traffic cars: %s\n", scenesVisited.back().c_str(),
                    content::TrafficCarCount(), stats.Summary().c_str());
        if (windowed)
            std::printf("whole frames, drawing included: %s\n", wholeFrames.Summary().c_str());
    }
#ifdef CITYDRIVE_HAS_RENDER
    if (presenter)
        presenter->Detach();
#endif
    return outcome.exitCode;
}

}  // namespace citydrive
