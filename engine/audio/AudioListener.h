#pragma once

#include "engine/core/Component.h"

namespace engine {

class Engine;

// Where the game hears from (the camera's object). The master volume and the pause belong
// to the whole game, so they are set through the engine rather than on one listener.
class AudioListener final : public Behaviour {
  public:
    static float volume(Engine& engine);
    static void SetVolume(Engine& engine, float volume);  // 0..1
    static bool pause(Engine& engine);
    static void SetPause(Engine& engine, bool paused);
};

}  // namespace engine
