/*
 * Builds sounds as float samples in a Buffer that starts silent. Tone, Hiss and LoopedRumble add
 * to what is there, Throb multiplies it, so it affects only what was mixed in before the call, and
 * Normalized ends the work by moving the scaled samples out. Envelope shapes tones and hisses;
 * whatever would run past the buffer's end is cut off.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

double Envelope::At(double t, double duration) const {
    // The three parts multiply. With the default attack of 0.005, t = 0.0025 gives 0.5; with the
    // default release of 0.01 and a duration of 0.1, t = 0.095 gives 0.5 again. A part set to 0 is
    // left out, which also avoids dividing by it.
    double a = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    if (decay > 0.0)
        a *= std::exp(-t / decay);
    if (release > 0.0)
        a *= std::clamp((duration - t) / release, 0.0, 1.0);
    return a;
}

double Midi(int note) {
    // Twelve notes double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Buffer::Buffer(double seconds)
    : samples_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f) {}

size_t Buffer::Index(double seconds) const {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

void Buffer::Tone(double start, double duration, double from, double to, double amplitude,
                  const Envelope& env, const Timbre& timbre, double vibrato) {
    const size_t first = Index(start);
    const size_t count = static_cast<size_t>(duration * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Halfway from 220 to 880 Hz this gives 220 * 4^0.5 = 440. Both ends must be above 0 for
        // the ratio to work.
        double f = from * std::pow(to / from, t / duration);
        if (vibrato > 0.0)
            f *= std::pow(2.0, vibrato * std::sin(kTwoPi * 5.5 * t) / 12.0);
        // Summed sample by sample rather than computed as f * t, so a changing pitch bends the
        // wave without a jump.
        phase += kTwoPi * f / kRate;
        double v = 0.0;
        for (int n = 1; n <= timbre.harmonics; ++n) {
            if (timbre.odd && n % 2 == 0)
                continue;
            // The limit is 9922.5 Hz, just under half the rate: a 3000 Hz tone keeps partials 1 to
            // 3 and drops the fourth at 12000 Hz, which would fold back as a false lower pitch.
            if (f * n > kRate * 0.45)
                break;  // above what the rate can carry
            v += std::sin(phase * n) / std::pow(n, timbre.rolloff);
        }
        samples_[first + i] += static_cast<float>(v * amplitude * env.At(t, duration));
    }
}

void Buffer::Hiss(double start, double duration, double amplitude, const Envelope& env,
                  double smoothing, bool highPass, uint32_t seed) {
    Noise noise(seed);
    const size_t first = Index(start);
    const size_t count = static_cast<size_t>(duration * kRate);
    double low = 0.0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double n = noise.Next();
        // With smoothing 0.9, `low` moves a tenth of the way to each new value.
        low += (n - low) * (1.0 - smoothing);
        const double v = highPass ? n - low : low;
        samples_[first + i] +=
            static_cast<float>(v * amplitude * env.At(double(i) / kRate, duration));
    }
}

void Buffer::LoopedRumble(double amplitude, double smoothing, uint32_t seed) {
    Noise noise(seed);
    std::vector<float> raw(samples_.size());
    for (float& v : raw)
        v = noise.Next();
    // The first pass only brings `low` to the state the loop's end leaves, so the second pass's
    // first sample carries on from the last one rather than from 0.
    double low = 0.0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < raw.size(); ++i) {
            low += (raw[i] - low) * (1.0 - smoothing);
            if (pass == 1)
                samples_[i] += static_cast<float>(low * amplitude);
        }
}

void Buffer::Throb(double rate, double depth) {
    // A depth of 0.5 swings the factor between 0.5 and 1.5.
    for (size_t i = 0; i < samples_.size(); ++i)
        samples_[i] *= static_cast<float>(1.0 + depth * std::sin(kTwoPi * rate * i / kRate));
}

std::vector<float> Buffer::Normalized(float peak) && {
    float loudest = 0.0f;
    for (float v : samples_)
        loudest = std::max(loudest, std::abs(v));
    // A silent buffer stays silent, since there is no peak to divide by.
    if (loudest > 0.0f)
        for (float& v : samples_)
            v *= peak / loudest;
    return std::move(samples_);
}

}  // namespace engine::synth
