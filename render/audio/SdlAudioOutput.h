#pragma once

#include "engine/audio/AudioMixer.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine::render {

// Plays the engine's audio state on the SDL2 output device. Once a frame, on the main
// thread, Update() hands over what the mixer says should be sounding; the device thread
// mixes it from there on its own (resampling each clip to the device's rate, applying the
// gains with a short ramp so volume changes do not click) and keeps each voice's place
// between updates. It never touches game state: clips are shared, read-only data.
class SdlAudioOutput {
  public:
    // Opens the default output device (stereo floats); null, with a warning, when there is
    // none (headless machines, SDL_AUDIODRIVER=dummy aside).
    static std::unique_ptr<SdlAudioOutput> Open(int frequency = 44100, int bufferFrames = 1024);
    ~SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    void Update(const AudioMixer& mixer);

    int frequency() const { return frequency_; }
    // Mixes `frames` stereo frames into `out` as the device would, holding the device's
    // lock so it never overlaps the device thread (for checks and captures).
    void MixNow(float* out, int frames);

  private:
    void Render(float* out, int frames);  // the device thread's work
    SdlAudioOutput() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    struct Playing {
        AudioMixer::VoiceState state;
        double cursor = 0.0;  // frames into the clip
        float gain = 0.0f;    // the gain reached so far; ramps toward state.gain
        bool fadingOut = false;
        bool ended = false;
    };
    void Reconcile(std::vector<AudioMixer::VoiceState> voices);
    void MixVoice(Playing& voice, float* out, int frames);

    SDL_AudioDeviceID device_ = 0;
    int frequency_ = 44100;

    std::mutex mutex_;  // guards incoming_ and fresh_
    std::vector<AudioMixer::VoiceState> incoming_;
    bool fresh_ = false;

    // The device thread's own: what it is playing, and the voices it has played to the end
    // that the engine may still list for a moment (they must not start over).
    std::unordered_map<uint64_t, Playing> playing_;
    std::unordered_set<uint64_t> finished_;
};

}  // namespace engine::render
