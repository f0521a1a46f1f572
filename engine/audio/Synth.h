#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::synth {

// The synthesiser's sample rate: mono, 22050 Hz.
inline constexpr int kRate = 22050;

// A note's loudness over its life: a linear attack, an exponential decay (time constant,
// 0 for none) and a linear fade over the last `release` seconds, so every note ends at 0.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.01;

    double At(double t, double duration) const;
};

// A tone's colour: `harmonics` partials at 1/n^rolloff, only the odd ones if `odd`.
struct Timbre {
    int harmonics = 1;
    double rolloff = 1.0;
    bool odd = false;
};

// The frequency of a MIDI note number (69 is A4, 440 Hz).
double Midi(int note);

// A fixed noise sequence of the synthesiser's own, so no sound disturbs the game's random
// sequence and every run makes the same samples.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

// A mono buffer that notes and noises are mixed into.
class Buffer {
  public:
    explicit Buffer(double seconds);

    size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

    // A tone gliding exponentially from `from` to `to` Hz; `vibrato` is a depth in
    // semitones at 5.5 Hz.
    void Tone(double start, double duration, double from, double to, double amplitude,
              const Envelope& env, const Timbre& timbre = {}, double vibrato = 0.0);
    void Note(double start, double duration, double freq, double amplitude, const Envelope& env,
              const Timbre& timbre = {}) {
        Tone(start, duration, freq, freq, amplitude, env, timbre);
    }
    // Noise through a one-pole low-pass (`smoothing` 0..1, higher is darker); `highPass`
    // keeps only what the low-pass takes out.
    void Hiss(double start, double duration, double amplitude, const Envelope& env,
              double smoothing, bool highPass, uint32_t seed);
    // Low-passed noise over the whole buffer that joins its own start at the end: the filter
    // runs round the loop twice and the second pass is kept.
    void LoopedRumble(double amplitude, double smoothing, uint32_t seed);
    // Multiplies by 1 + depth * sin(2 pi rate t); whole-number rates keep a loop seamless.
    void Throb(double rate, double depth);

    // The samples, scaled so the loudest is `peak`.
    std::vector<float> Normalized(float peak) &&;

  private:
    size_t Index(double seconds) const;
    std::vector<float> samples_;
};

}  // namespace engine::synth
