/*
 * Tracks the registered sources through Ref handles, moves them on by real time once a frame, and
 * reports the voices that should sound. BeginFrame and Voices apply the same test of enabled and
 * paused, so a source held by the pause neither advances nor appears.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::SetMasterVolume(float volume) {
    // NaN becomes silence before the clamp, since every comparison with NaN is false and it could
    // otherwise reach each gain.
    masterVolume_ = std::isnan(volume) ? 0.0f : math::Clamp01(volume);
}

void AudioMixer::SetPaused(bool paused) {
    paused_ = paused;
}

const ClipLibrary& AudioMixer::clips() const {
    return ClipLibrary::Default();
}

void AudioMixer::Register(AudioSource& source) {
    Ref<AudioSource> ref(&source);
    // A source listed twice would be advanced twice a frame and play at double speed.
    if (std::find(sources_.begin(), sources_.end(), ref) == sources_.end())
        sources_.push_back(ref);
}

std::vector<AudioMixer::VoiceState> AudioMixer::Voices() const {
    std::vector<VoiceState> out;
    for (const Ref<AudioSource>& ref : sources_) {
        const AudioSource* s = ref.Get();
        if (!s || !s->isActiveAndEnabled() || (paused_ && !s->ignoreListenerPause))
            continue;
        const float gain = s->mute ? 0.0f : s->volume * masterVolume_;
        // A source volume of 0.5, a master of 0.8 and a one-shot scale of 0.5 give a gain of 0.2.
        for (const AudioSource::Voice& v : s->voices())
            out.push_back(VoiceState{v.id, v.clip, v.position, gain * v.volumeScale,
                                     std::max(0.0f, s->pitch), s->panStereo, v.loop});
    }
    return out;
}

void AudioMixer::BeginFrame() {
    const double now = engine_.RealNow();
    const double elapsed = now - lastReal_;
    // Moved on before the early return, so time spent with the application paused is dropped and
    // not played as one jump on resume.
    lastReal_ = now;
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    if (engine_.applicationPaused() || elapsed <= 0.0)
        return;
    // Over a copy (a source may stop and leave); the copy is kept so the frame allocates nothing.
    // (assign alone would grow it to the exact size each time a source joins)
    if (walked_.capacity() < sources_.size())
        walked_.reserve(sources_.size() * 2);
    walked_.assign(sources_.begin(), sources_.end());
    for (const Ref<AudioSource>& ref : walked_) {
        AudioSource* s = ref.Get();
        if (s && s->isActiveAndEnabled() && (!paused_ || s->ignoreListenerPause))
            s->Advance(elapsed);
    }
}

}  // namespace engine
