#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;
class ClipLibrary;

// The engine's audio state: the sources, the listener's master volume and pause, and the
// playback clock. Every frame it moves the sources on by the real time that passed, so
// headless runs keep the same state a device would play (a clip ends when it should)
// without any device. A desktop backend reads Voices() once a frame and mixes them.
class AudioMixer final : public EngineSystem {
  public:
    explicit AudioMixer(Engine& engine) : engine_(engine), lastReal_(engine.RealNow()) {}

    // The engine's mixer, made on first use (audio sources ask for it when they wake).
    static AudioMixer& Of(Engine& engine) { return engine.GetOrCreateSystem<AudioMixer>(); }

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);  // clamped to 0..1
    bool paused() const { return paused_; }
    void SetPaused(bool paused);  // holds every source but those that ignore it

    // The synthesised clips (button click, engine layers, music loops, ...).
    const ClipLibrary& clips() const;

    // What should be sounding now, with its final gain and rate.
    struct VoiceState {
        uint64_t id = 0;
        ClipRef clip;
        double position = 0.0;  // seconds into the clip
        float gain = 1.0f;      // source volume x one-shot scale x master; 0 when muted
        float rate = 1.0f;      // pitch
        float pan = 0.0f;
        bool loop = false;
    };
    std::vector<VoiceState> Voices() const;

    void Register(AudioSource& source);
    uint64_t NextVoiceId() { return ++lastVoiceId_; }

    void BeginFrame() override;

  private:
    Engine& engine_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> walked_;  // BeginFrame's copy of sources_, reused
    float masterVolume_ = 1.0f;
    bool paused_ = false;
    double lastReal_;  // sounds started before the first frame play from their start
    uint64_t lastVoiceId_ = 0;
};

}  // namespace engine
