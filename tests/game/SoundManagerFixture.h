#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSounds.h"
#include "game/core/SoundManagerZQ.h"

namespace citydrive::testing {

// A sound manager as the splash builds it: the music source on its object, the short-sound
// source on its `resource` child, neither playing yet, with the game's clips.
inline SoundManagerZQ* MakeSoundManager(engine::Engine& engine) {
    using namespace engine;
    GameObject* go = engine.CreateGameObject("SoundManager");
    go->AddComponent<AudioSource>()->playOnAwake = false;
    GameObject* resource = engine.CreateGameObject("Resource", &go->transform());
    resource->AddComponent<AudioSource>()->playOnAwake = false;
    auto* sound = go->AddComponent<SoundManagerZQ>();
    sound->resource = resource;
    const ClipLibrary& clips = ClipLibrary::Default();
    sound->BgSound = clips.Get(sounds::kGameplayMusic);
    sound->LevelComplete = clips.Get(sounds::kLevelComplete);
    sound->levelFail = clips.Get(sounds::kLevelFail);
    sound->timer = clips.Get(sounds::kTimerTick);
    return sound;
}

}  // namespace citydrive::testing
