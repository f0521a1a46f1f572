#include "game/core/SoundManagerZQ.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace citydrive {

using engine::AudioSource;

engine::Ref<SoundManagerZQ> SoundManagerZQ::Instance;

void SoundManagerZQ::Awake() {
    if (Instance && Instance.Get() != this) {
        engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    if (isDeletePrefs)
        engine::PlayerPrefs::DeleteAll();
}

AudioSource* SoundManagerZQ::musicSource() const {
    return GetComponent<AudioSource>();
}

AudioSource* SoundManagerZQ::shortSource() const {
    engine::GameObject* go = resource.Get();
    return go ? go->GetComponent<AudioSource>() : nullptr;
}

void SoundManagerZQ::PlayAudio(engine::ClipRef clip) {
    if (AudioSource* music = musicSource()) {
        music->SetClip(std::move(clip));
        music->Play();
    }
}

void SoundManagerZQ::StopAudio(engine::ClipRef clip) {
    if (AudioSource* music = musicSource()) {
        music->SetClip(std::move(clip));
        music->Stop();
    }
}

void SoundManagerZQ::PlayOneShotSounds(engine::ClipRef clip) {
    if (AudioSource* source = shortSource()) {
        source->SetClip(std::move(clip));
        source->Play();
    }
}

void SoundManagerZQ::PlayOneShotSoundsFail(engine::ClipRef clip) {
    PlayOneShotSounds(std::move(clip));
    if (AudioSource* music = musicSource())
        music->Stop();
}

void SoundManagerZQ::PlayTimmerSound() {
    if (AudioSource* source = shortSource()) {
        source->SetClip(timer);
        source->volume = 0.5f;
        source->loop = true;
        source->Play();
    }
    if (AudioSource* music = musicSource())
        music->Stop();
}

void SoundManagerZQ::OffPlayTimmerSound() {
    if (AudioSource* source = shortSource()) {
        source->loop = false;
        source->volume = 1.0f;
        source->Stop();
    }
}

}  // namespace citydrive
