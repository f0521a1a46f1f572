#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {

// Plays clips on its object. One clip plays at a time: Play starts the source's clip from
// the beginning, replacing whatever it was playing, and giving the source another clip
// stops the old one. PlayOneShot layers a clip over whatever is playing without touching
// it. Playback runs in real time (the game clock's scale does not slow it), advanced by the
// audio mixer each frame; a non-looping clip stops playing when it reaches its end.
// Disabling the source stops it; enabling it with playOnAwake starts its clip again.
class AudioSource : public Behaviour {
  public:
    float volume = 1.0f;
    float pitch = 1.0f;  // playback rate; 0 holds the sound where it is
    bool loop = false;
    bool mute = false;  // keeps playing, silently
    bool playOnAwake = true;
    bool ignoreListenerPause = false;
    float panStereo = 0.0f;  // -1 left .. 1 right

    const ClipRef& clip() const { return clip_; }
    void SetClip(ClipRef clip);

    void Play();
    void Stop();  // the clip and the one-shots
    void Pause();
    void UnPause();
    void PlayOneShot(ClipRef clip, float volumeScale = 1.0f);

    // The clip or a one-shot is sounding (paused by the listener still counts).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // The position in the clip, seconds.
    float time() const { return static_cast<float>(position_); }
    void SetTime(float seconds);

    // One sound the source is making, for the mixer and the device.
    struct Voice {
        uint64_t id = 0;  // new for every Play and every one-shot
        ClipRef clip;
        double position = 0.0;  // seconds into the clip
        float volumeScale = 1.0f;
        bool loop = false;
    };
    std::vector<Voice> voices() const;

    // The mixer's step: `seconds` of real time pass.
    void Advance(double seconds);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    uint64_t NewVoiceId();

    ClipRef clip_;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    uint64_t voiceId_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
