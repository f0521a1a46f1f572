/*
 * Holds one main voice, made of the clip, its position and the playing flag, plus a list of
 * one-shots that run beside it. Awake registers the source with the engine's mixer, which calls
 * Advance with the elapsed real seconds and reads voices() for what should sound. Pause freezes
 * both kinds and Stop clears both.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::Awake() {
    AudioMixer::Of(engine()).Register(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

uint64_t AudioSource::NewVoiceId() {
    return AudioMixer::Of(engine()).NextVoiceId();
}

void AudioSource::SetClip(ClipRef clip) {
    // Setting the same clip again leaves it playing. A different one ends the main voice, but
    // one-shots play on.
    if (clip == clip_)
        return;
    clip_ = std::move(clip);
    playing_ = false;
    position_ = 0.0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        log::Warn("cannot play the disabled audio source on {}", name());
        return;
    }
    paused_ = false;
    position_ = 0.0;
    // An empty clip never starts. For a lazy clip not yet made, frames() makes the samples here,
    // on the calling thread.
    playing_ = clip_ != nullptr && clip_->frames() > 0;
    if (playing_)
        voiceId_ = NewVoiceId();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // With nothing sounding no pause is recorded, so it cannot hold back a one-shot started later.
    if (isPlaying())
        paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(ClipRef clip, float volumeScale) {
    if (!clip || clip->frames() == 0)
        return;
    if (!isActiveAndEnabled()) {
        log::Warn("cannot play a one-shot on the disabled audio source on {}", name());
        return;
    }
    oneShots_.push_back(Voice{NewVoiceId(), std::move(clip), 0.0, volumeScale, false});
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::SetTime(float seconds) {
    if (!clip_)
        return;
    const double length = clip_->length();
    // Kept just short of the end, because Advance takes a position at the length as finished. The
    // inner max stops the upper bound from falling below 0 for an empty clip.
    position_ = std::clamp(static_cast<double>(seconds), 0.0, std::max(0.0, length - 1e-6));
}

std::vector<AudioSource::Voice> AudioSource::voices() const {
    std::vector<Voice> out;
    if (paused_)
        return out;
    if (playing_)
        out.push_back(Voice{voiceId_, clip_, position_, 1.0f, loop});
    out.insert(out.end(), oneShots_.begin(), oneShots_.end());
    return out;
}

void AudioSource::Advance(double seconds) {
    if (paused_ || seconds <= 0.0)
        return;
    // A negative pitch counts as 0 and holds the voices in place; 0.02 s at pitch 1.5 moves them
    // 0.03 s.
    const double step = seconds * std::max(0.0f, pitch);
    if (playing_) {
        const double length = clip_ ? clip_->length() : 0.0;
        position_ += step;
        if (length <= 0.0) {
            playing_ = false;
            position_ = 0.0;
        } else if (position_ >= length) {
            if (loop) {
                // Keeps the overshoot so the loop stays in time: in a 2 s clip, 2.03 wraps to
                // 0.03.
                position_ = std::fmod(position_, length);
            } else {
                playing_ = false;
                position_ = 0.0;
            }
        }
    }
    for (Voice& v : oneShots_)
        v.position += step;
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length(); });
}

}  // namespace engine
