#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace citydrive {

// The one object that plays the music and the interface sounds in every scene. Its own audio
// source plays the music; the source on `resource` plays short sounds and the timer's tick.
class SoundManagerZQ : public engine::Behaviour {
  public:
    static engine::Ref<SoundManagerZQ> Instance;

    engine::Ref<engine::GameObject> resource;
    engine::ClipRef BgSound;
    engine::ClipRef menuSound;
    engine::ClipRef click;
    engine::ClipRef LevelComplete;
    engine::ClipRef levelFail;
    engine::ClipRef timer;
    bool isDeletePrefs = false;  // wipe every saved key when created (a developer switch)

    void PlayAudio(engine::ClipRef clip);
    void StopAudio(engine::ClipRef clip);
    void PlayOneShotSounds(engine::ClipRef clip);
    void PlayOneShotSoundsFail(engine::ClipRef clip);
    void PlayTimmerSound();
    void OffPlayTimmerSound();

    engine::AudioSource* musicSource() const;
    engine::AudioSource* shortSource() const;

  protected:
    void Awake() override;

  private:
    void PublishState();
};

// Music settings carried by a scene object; it does nothing when enabled or disabled.
class ChangeBGMusic : public engine::Behaviour {
  public:
    float volume = 1.0f;
    engine::ClipRef bgMusic;
    float LastVolume = 1.0f;
    engine::ClipRef LastClip;

  protected:
    void OnEnable() override {}
    void OnDisable() override {}
};

}  // namespace citydrive
