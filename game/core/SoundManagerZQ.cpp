/*
 * Keeps a single sound object alive across scenes and plays through two audio sources, one for
 * music and one for short sounds. Awake settles which instance stays before it does anything else.
 * The play methods look their source up again on the call and skip it when it is missing. The
 * short source's loop and volume are shared state: the timer changes them, and OffPlayTimmerSound
 * must run before other short sounds play normally.
 */
#include "game/core/SoundManagerZQ.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace citydrive {

using engine::AudioSource;

engine::Ref<SoundManagerZQ> SoundManagerZQ::Instance;

void SoundManagerZQ::Awake() {
    // A second manager, as when its scene loads again, destroys itself and returns before the
    // preference wipe and the state registration.
    if (Instance && Instance.Get() != this) {
        engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    if (isDeletePrefs)
        engine::PlayerPrefs::DeleteAll();
    PublishState();
}

namespace {
std::string Playing(const AudioSource* source) {
    // Empty when the source is missing, silent or without a clip.
    return source && source->isPlaying() && source->clip() ? source->clip()->name() : "";
}
}  // namespace

void SoundManagerZQ::PublishState() {
    // What scripts and the dump can read of the two sources.
    engine::StateValues& states = engine().states();
    const engine::Handle owner = handle();
    states.Register(
        "sound.music", [this] { return Playing(musicSource()); }, owner);
    states.Register(
        "sound.short", [this] { return Playing(shortSource()); }, owner);
    states.Register(
        "sound.short.volume",
        [this] { return static_cast<double>(shortSource() ? shortSource()->volume : 0.0f); },
        owner);
    states.Register(
        "sound.short.loop", [this] { return shortSource() && shortSource()->loop; }, owner);
    states.Register(
        "sound.managers",
        [this] {
            return static_cast<int64_t>(engine().FindObjectsOfType<SoundManagerZQ>(true).size());
        },
        owner);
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
        // The given clip stays on the source, so a later Play would start it.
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
        // Passed without a move, so the member still holds the clip for the next timer.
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
        // PlayOneShotSounds sets neither loop nor volume, so without this reset the next click
        // would repeat at half volume.
        source->loop = false;
        source->volume = 1.0f;
        source->Stop();
    }
}

}  // namespace citydrive
