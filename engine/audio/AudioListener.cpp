/*
 * Forwards volume and pause to the engine's AudioMixer, which holds both values, so they can be
 * read and set without any listener object.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"

namespace engine {

float AudioListener::volume(Engine& engine) {
    return AudioMixer::Of(engine).masterVolume();
}

void AudioListener::SetVolume(Engine& engine, float volume) {
    AudioMixer::Of(engine).SetMasterVolume(volume);
}

bool AudioListener::pause(Engine& engine) {
    return AudioMixer::Of(engine).paused();
}

void AudioListener::SetPause(Engine& engine, bool paused) {
    AudioMixer::Of(engine).SetPaused(paused);
}

}  // namespace engine
