#pragma once

#include "engine/core/Engine.h"

#include <string>

namespace citydrive {

// Where the game moves on to, by the names content registered its scenes under. Content hands
// the routes over when it registers the scenes, so no game code names a scene; a route left
// empty is an unknown scene, which the engine refuses with an error line.
class SceneRoutes : public engine::EngineSystem {
  public:
    explicit SceneRoutes(engine::Engine&) {}
    static SceneRoutes& Of(engine::Engine& engine) {
        return engine.GetOrCreateSystem<SceneRoutes>();
    }

    std::string afterSplash;  // the first screen after the splash
    std::string menu;         // Home, and Next past the last level
    std::string gameplay;     // the scene Restart loads
};

}  // namespace citydrive
