#pragma once

// The game as the headless program starts it, on a manual clock: services, the game's state
// values, sounds and scenes, and the splash loaded. Frame() runs a sixtieth of a second.

#include "app/Autoplay.h"
#include "app/script/Script.h"
#include "app/script/ScriptRunner.h"
#include "content/Scenes.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefsManager.h"
#include "kit/common/ServiceSetup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct HeadlessGame {
    HeadlessGame() : clock(std::make_shared<engine::ManualClock>()), engine(Options(clock)) {
        kit::services::InstallServices(engine, {});
        citydrive::PrefsManager::PublishState(engine.states());
        citydrive::RegisterSounds(engine::ClipLibrary::Default());
        citydrive::content::RegisterScenes(engine);
        engine.LoadSceneNow(citydrive::content::kSplashScene);
    }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        engine.Tick();
    }

    std::shared_ptr<engine::ManualClock> clock;
    engine::Engine engine;

  private:
    static engine::Engine::Options Options(std::shared_ptr<engine::ManualClock> clock) {
        engine::Engine::Options options;
        options.clock = std::move(clock);
        return options;
    }
};

// The benchmark drive at the wheel: into the car once (Start), then each Frame a frame of the
// laps (away down the road, back in reverse), counting the frames' heap allocations.
struct LapDrive {
    explicit LapDrive(HeadlessGame& g) : game(g), host(StepOf(g)), runner(g.engine, host) {}
    // Into the car; "" when it went well, else what stopped it.
    std::string Start() {
        const auto outcome = runner.Run(citydrive::script::Parse(citydrive::IntoTheCarScript()));
        return outcome.exitCode == 0 ? std::string() : outcome.message;
    }
    template <typename Step>
    void Frame(Step&& step) {
        const int lap = frame % (kThrottleFrames + kReverseFrames);
        if (lap == 0)
            runner.Run(press);
        else if (lap == kThrottleFrames)
            runner.Run(reverse);
        step(host);
        allocations += game.engine.lastFrameAllocations();
        ++frame;
    }

    static citydrive::script::Host StepOf(HeadlessGame& g) {
        citydrive::script::Host h;
        h.step = [&g] { g.Frame(); };
        return h;
    }

    static constexpr int kThrottleFrames = int(citydrive::kLapThrottleSeconds * 60.0);
    static constexpr int kReverseFrames = int(citydrive::kLapReverseSeconds * 60.0);
    HeadlessGame& game;
    citydrive::script::Host host;
    citydrive::script::Runner runner;
    const std::vector<citydrive::script::Command> press =
        citydrive::script::Parse("key-up S\nkey-down W\n");
    const std::vector<citydrive::script::Command> reverse =
        citydrive::script::Parse("key-up W\nkey-down S\n");
    int frame = 0;
    uint64_t allocations = 0;
};

}  // namespace bench
