/*
 * Plays the mixer's voices on an SDL audio device. Update leaves a snapshot of the voices under a
 * mutex; Render, run by the device callback or by MixNow, takes the newest one, reconciles it with
 * the voices already sounding, then mixes and limits the block. The sounding and finished voices
 * are touched only inside Render, so the device lock, not the mutex, guards them.
 */
#include "render/audio/SdlAudioOutput.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {
namespace {

// The engine and the device each keep time; they are pulled together only when they part
// by more than this (a seek or a restart from the game).
constexpr double kResyncSeconds = 0.15;

// Loud mixes are bent smoothly under full scale instead of clipping hard.
float SoftLimit(float x) {
    // Samples up to the knee pass unchanged; above it tanh starts with slope 1, so there is no
    // kink, and approaches 1.0. An input of 1.0 gives about 0.95.
    constexpr float knee = 0.8f;
    const float a = std::abs(x);
    if (a <= knee)
        return x;
    const float bent = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
    return std::copysign(bent, x);
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(int frequency, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("no sound: the audio system did not start ({})", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // Only the frequency may differ from the request; SDL converts the rest, so Callback can count
    // on interleaved stereo floats.
    output->device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output->device_ == 0) {
        log::Warn("no sound: the audio device did not open ({})", SDL_GetError());
        // The destructor skips its cleanup when the device is 0, so the subsystem is released
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must be set before the device is unpaused, because MixVoice divides by it.
    output->frequency_ = have.freq;
    log::Info("audio: {} Hz, {} frames a buffer", have.freq, have.samples);
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Update(const AudioMixer& mixer) {
    // Copied before locking, so the callback waits for no more than a move. A snapshot not yet
    // taken is simply replaced.
    std::vector<AudioMixer::VoiceState> voices = mixer.Voices();
    std::lock_guard<std::mutex> lock(mutex_);
    incoming_ = std::move(voices);
    fresh_ = true;
}

void SdlAudioOutput::MixNow(float* out, int frames) {
    SDL_LockAudioDevice(device_);
    Render(out, frames);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<SdlAudioOutput*>(self);
    output->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioOutput::Reconcile(std::vector<AudioMixer::VoiceState> voices) {
    // Every voice is presumed gone until the snapshot lists it again; those left marked fade out
    // over the next block.
    for (auto& [id, voice] : playing_)
        voice.fadingOut = true;
    // An ended voice is remembered while the mixer still lists it, otherwise the next snapshot
    // would start it again.
    std::erase_if(finished_, [&](uint64_t id) {
        return std::none_of(voices.begin(), voices.end(),
                            [id](const AudioMixer::VoiceState& v) { return v.id == id; });
    });
    for (AudioMixer::VoiceState& v : voices) {
        if (!v.clip || v.clip->frames() == 0 || finished_.count(v.id))
            continue;
        const double engineFrames = v.position * v.clip->frequency();
        auto it = playing_.find(v.id);
        if (it == playing_.end()) {
            Playing p;
            p.cursor = engineFrames;
            // Starting from silence makes the first block a fade-in, which avoids a click.
            p.gain = 0.0f;
            p.state = std::move(v);
            playing_.emplace(p.state.id, std::move(p));
            continue;
        }
        Playing& p = it->second;
        p.fadingOut = false;
        const double frames = static_cast<double>(v.clip->frames());
        double apart = std::abs(p.cursor - engineFrames);
        // A loop is measured the short way round: in 48000 frames, cursor 47900 and engine 100 are
        // 200 apart, not 47800.
        if (v.loop)
            apart = std::min(apart, frames - apart);
        if (!p.ended && apart > kResyncSeconds * v.clip->frequency())
            p.cursor = engineFrames;
        p.state = std::move(v);
    }
}

void SdlAudioOutput::MixVoice(Playing& voice, float* out, int frames) {
    const AudioClip& clip = *voice.state.clip;
    const double length = static_cast<double>(clip.frames());
    // Clip frames per output frame: a 22050 Hz clip at rate 1 on a 44100 Hz device advances 0.5.
    const double step = voice.state.rate * clip.frequency() / static_cast<double>(frequency_);
    const float target = voice.fadingOut ? 0.0f : voice.state.gain;
    const float start = voice.gain;
    const float pan = std::clamp(voice.state.pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1.
    const float leftPan = pan > 0.0f ? 1.0f - pan : 1.0f;
    const float rightPan = pan < 0.0f ? 1.0f + pan : 1.0f;
    const bool stereo = clip.channels() >= 2;
    for (int i = 0; i < frames && !voice.ended; ++i) {
        const float gain = start + (target - start) * (static_cast<float>(i + 1) / frames);
        const size_t a = static_cast<size_t>(voice.cursor);
        size_t b = a + 1;
        // The last frame blends into the first in a loop, and into itself otherwise.
        if (b >= clip.frames())
            b = voice.state.loop ? 0 : a;
        const float frac = static_cast<float>(voice.cursor - static_cast<double>(a));
        const float l = clip.Sample(a, 0) + (clip.Sample(b, 0) - clip.Sample(a, 0)) * frac;
        const float r =
            stereo ? clip.Sample(a, 1) + (clip.Sample(b, 1) - clip.Sample(a, 1)) * frac : l;
        out[2 * i] += l * gain * leftPan;
        out[2 * i + 1] += r * gain * rightPan;
        voice.cursor += step;
        if (voice.cursor >= length) {
            if (voice.state.loop && length > 0.0)
                voice.cursor = std::fmod(voice.cursor, length);
            else
                voice.ended = true;
        }
    }
    voice.gain = target;
}

void SdlAudioOutput::Render(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    {
        std::vector<AudioMixer::VoiceState> voices;
        bool fresh = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (fresh_) {
                voices.swap(incoming_);
                fresh = true;
                fresh_ = false;
            }
        }
        if (fresh)
            Reconcile(std::move(voices));
    }
    for (auto& [id, voice] : playing_)
        MixVoice(voice, out, frames);
    for (auto it = playing_.begin(); it != playing_.end();) {
        // The exact comparison works because MixVoice stores the target gain itself, not the
        // ramp's last value.
        const bool silent = it->second.fadingOut && it->second.gain == 0.0f;
        if (it->second.ended)
            finished_.insert(it->first);
        it = (it->second.ended || silent) ? playing_.erase(it) : std::next(it);
    }
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = SoftLimit(out[i]);
}

}  // namespace engine::render
