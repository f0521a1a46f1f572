#pragma once

// The game as the headless program starts it, on a manual clock: services, the game's state
// values, sounds and scenes, and the splash loaded. Frame() runs a sixtieth of a second.

#include "content/Scenes.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefsManager.h"
#include "kit/common/ServiceSetup.h"

#include <memory>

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

}  // namespace bench
