#include "engine/audio/ClipLibrary.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kRate = ClipLibrary::kFrequency;

// A note's loudness over its life: a linear attack, an exponential decay (time constant,
// 0 for none) and a linear fade over the last `release` seconds, so every note ends at 0.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.01;

    double At(double t, double duration) const {
        double a = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        if (decay > 0.0)
            a *= std::exp(-t / decay);
        if (release > 0.0)
            a *= std::clamp((duration - t) / release, 0.0, 1.0);
        return a;
    }
};

// A tone's colour: `harmonics` partials at 1/n^rolloff, only the odd ones if `odd`.
struct Timbre {
    int harmonics = 1;
    double rolloff = 1.0;
    bool odd = false;
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A fixed noise sequence of the library's own.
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

class Buffer {
  public:
    explicit Buffer(double seconds)
        : samples_(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f) {}

    size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

    // A tone gliding exponentially from `from` to `to` Hz; `vibrato` is a depth in
    // semitones at 5.5 Hz.
    void Tone(double start, double duration, double from, double to, double amplitude,
              const Envelope& env, const Timbre& timbre = {}, double vibrato = 0.0) {
        const size_t first = Index(start);
        const size_t count = static_cast<size_t>(duration * kRate);
        double phase = 0.0;
        for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            double f = from * std::pow(to / from, t / duration);
            if (vibrato > 0.0)
                f *= std::pow(2.0, vibrato * std::sin(kTwoPi * 5.5 * t) / 12.0);
            phase += kTwoPi * f / kRate;
            double v = 0.0;
            for (int n = 1; n <= timbre.harmonics; ++n) {
                if (timbre.odd && n % 2 == 0)
                    continue;
                if (f * n > kRate * 0.45)
                    break;  // above what the rate can carry
                v += std::sin(phase * n) / std::pow(n, timbre.rolloff);
            }
            samples_[first + i] += static_cast<float>(v * amplitude * env.At(t, duration));
        }
    }
    void Note(double start, double duration, double freq, double amplitude, const Envelope& env,
              const Timbre& timbre = {}) {
        Tone(start, duration, freq, freq, amplitude, env, timbre);
    }

    // Noise through a one-pole low-pass (`smoothing` 0..1, higher is darker); `highPass`
    // keeps only what the low-pass takes out.
    void Hiss(double start, double duration, double amplitude, const Envelope& env,
              double smoothing, bool highPass, uint32_t seed) {
        Noise noise(seed);
        const size_t first = Index(start);
        const size_t count = static_cast<size_t>(duration * kRate);
        double low = 0.0;
        for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
            const double n = noise.Next();
            low += (n - low) * (1.0 - smoothing);
            const double v = highPass ? n - low : low;
            samples_[first + i] +=
                static_cast<float>(v * amplitude * env.At(double(i) / kRate, duration));
        }
    }

    // Low-passed noise over the whole buffer that joins its own start at the end: the filter
    // runs round the loop twice and the second pass is kept.
    void LoopedRumble(double amplitude, double smoothing, uint32_t seed) {
        Noise noise(seed);
        std::vector<float> raw(samples_.size());
        for (float& v : raw)
            v = noise.Next();
        double low = 0.0;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < raw.size(); ++i) {
                low += (raw[i] - low) * (1.0 - smoothing);
                if (pass == 1)
                    samples_[i] += static_cast<float>(low * amplitude);
            }
    }

    // Multiplies by 1 + depth * sin(2 pi rate t); whole-number rates keep a loop seamless.
    void Throb(double rate, double depth) {
        for (size_t i = 0; i < samples_.size(); ++i)
            samples_[i] *= static_cast<float>(1.0 + depth * std::sin(kTwoPi * rate * i / kRate));
    }

    std::vector<float> Normalized(float peak) && {
        float loudest = 0.0f;
        for (float v : samples_)
            loudest = std::max(loudest, std::abs(v));
        if (loudest > 0.0f)
            for (float& v : samples_)
                v *= peak / loudest;
        return std::move(samples_);
    }

  private:
    size_t Index(double seconds) const { return static_cast<size_t>(std::lround(seconds * kRate)); }
    std::vector<float> samples_;
};

constexpr float kPeak = 0.8f;

std::vector<float> ButtonClick() {
    Buffer b(0.04);
    b.Hiss(0.0, 0.04, 0.5, {0.0005, 0.004, 0.005}, 0.2, true, 11);
    b.Note(0.0, 0.04, 1800.0, 0.6, {0.0005, 0.008, 0.005});
    return std::move(b).Normalized(kPeak);
}

std::vector<float> TimerTick() {
    Buffer b(0.06);
    b.Note(0.0, 0.06, 1000.0, 0.7, {0.001, 0.015, 0.01});
    b.Note(0.0, 0.06, 2500.0, 0.3, {0.001, 0.006, 0.01});
    return std::move(b).Normalized(kPeak * 0.8f);
}

std::vector<float> Coin() {
    Buffer b(0.36);
    const Timbre square{5, 1.0, true};
    b.Note(0.0, 0.08, Midi(83), 0.5, {0.002, 0.0, 0.005}, square);   // B5
    b.Note(0.07, 0.29, Midi(88), 0.5, {0.002, 0.12, 0.03}, square);  // E6
    return std::move(b).Normalized(kPeak);
}

std::vector<float> Horn() {
    Buffer b(0.7);
    const Timbre brass{8, 1.0, false};
    const Envelope held{0.02, 0.0, 0.08};
    b.Note(0.0, 0.7, 370.0, 0.5, held, brass);
    b.Note(0.0, 0.7, 466.0, 0.45, held, brass);
    return std::move(b).Normalized(kPeak);
}

// The engine layers are one-second loops of whole-number frequencies, so they join cleanly;
// the game bends them with the source's pitch.
std::vector<float> EngineLayer(double firing, int harmonics, double rumble, double throb) {
    Buffer b(1.0);
    const Envelope steady{0.0, 0.0, 0.0};
    b.Note(0.0, 1.0, firing, 0.6, steady, Timbre{harmonics, 1.2, false});
    b.Note(0.0, 1.0, firing * 0.5, 0.3, steady);
    b.LoopedRumble(rumble, 0.9, static_cast<uint32_t>(firing));
    b.Throb(6.0, throb);
    return std::move(b).Normalized(kPeak * 0.9f);
}

std::vector<float> Crash() {
    Buffer b(1.2);
    b.Hiss(0.0, 1.2, 0.9, {0.001, 0.3, 0.2}, 0.6, false, 23);
    b.Hiss(0.0, 0.5, 0.4, {0.001, 0.08, 0.1}, 0.1, true, 29);
    b.Tone(0.0, 0.4, 90.0, 45.0, 0.8, {0.002, 0.12, 0.1});
    for (double partial : {1230.0, 1770.0, 2650.0})
        b.Note(0.01, 1.0, partial, 0.12, {0.001, 0.35, 0.2});
    return std::move(b).Normalized(kPeak);
}

std::vector<float> GearChange() {
    Buffer b(0.3);
    b.Hiss(0.0, 0.05, 0.5, {0.001, 0.015, 0.02}, 0.5, false, 31);
    b.Tone(0.0, 0.3, 180.0, 90.0, 0.7, {0.002, 0.07, 0.05}, Timbre{4, 1.5, false});
    return std::move(b).Normalized(kPeak);
}

std::vector<float> Nitro() {
    Buffer b(1.6);
    const Envelope whoosh{0.12, 0.0, 0.45};
    b.Hiss(0.0, 1.6, 0.8, whoosh, 0.35, true, 37);
    b.Hiss(0.0, 1.6, 0.5, whoosh, 0.8, false, 41);
    b.Tone(0.0, 1.6, 600.0, 900.0, 0.12, whoosh, Timbre{3, 1.0, false});
    return std::move(b).Normalized(kPeak);
}

// 8 s at 120 beats a minute: four bars of four, one chord a bar. Every note ends inside
// the loop, so it joins without a click.
constexpr double kBeat = 0.5;
constexpr double kBar = 4 * kBeat;

std::vector<float> MenuMusic() {
    Buffer b(4 * kBar);
    // C - G - Am - F.
    const std::array<std::array<int, 3>, 4> chords{
        {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}};
    const Envelope pad{0.08, 0.0, 0.4};
    const Envelope pluck{0.004, 0.18, 0.05};
    const Envelope bass{0.005, 0.35, 0.08};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * kBar;
        const auto& chord = chords[static_cast<size_t>(bar)];
        for (int note : chord)
            b.Note(t0, kBar, Midi(note), 0.12, pad, Timbre{2, 2.0, false});
        for (int beat : {0, 2})
            b.Note(t0 + beat * kBeat, 2 * kBeat, Midi(chord[0] - 24), 0.35, bass,
                   Timbre{3, 1.5, false});
        for (int step = 0; step < 8; ++step) {
            const int note = chord[static_cast<size_t>(step % 3)] + 12 + (step % 4 == 3 ? 12 : 0);
            b.Note(t0 + step * kBeat * 0.5, kBeat * 0.5, Midi(note), 0.1, pluck,
                   Timbre{5, 2.0, true});
        }
    }
    return std::move(b).Normalized(kPeak * 0.75f);
}

std::vector<float> GameplayMusic() {
    Buffer b(4 * kBar);
    // Am - F - C - G, with a beat under it.
    const std::array<std::array<int, 3>, 4> chords{
        {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}};
    const Envelope stab{0.005, 0.12, 0.03};
    const Envelope bass{0.003, 0.1, 0.03};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * kBar;
        const auto& chord = chords[static_cast<size_t>(bar)];
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double t = t0 + eighth * kBeat * 0.5;
            b.Note(t, kBeat * 0.5, Midi(chord[0] - 24 + (eighth % 2 ? 12 : 0)), 0.35, bass,
                   Timbre{6, 1.0, false});
            b.Hiss(t + kBeat * 0.25, 0.04, 0.12, {0.001, 0.012, 0.01}, 0.1, true,
                   static_cast<uint32_t>(100 + bar * 8 + eighth));  // hi-hat
        }
        for (int beat = 0; beat < 4; ++beat) {
            const double t = t0 + beat * kBeat;
            b.Tone(t, 0.18, 130.0, 45.0, 0.7, {0.002, 0.06, 0.04});  // kick
            if (beat % 2 == 1) {                                     // snare
                b.Hiss(t, 0.14, 0.35, {0.001, 0.05, 0.03}, 0.3, false,
                       static_cast<uint32_t>(7 + beat));
                b.Note(t, 0.1, 185.0, 0.2, {0.001, 0.04, 0.02});
            }
            for (int note : chord)
                b.Note(t + kBeat * 0.5, kBeat * 0.4, Midi(note + 12), 0.07, stab,
                       Timbre{4, 1.2, false});
        }
    }
    return std::move(b).Normalized(kPeak * 0.75f);
}

std::vector<float> LevelComplete() {
    Buffer b(2.0);
    const Timbre bright{6, 1.2, true};
    const std::array<int, 4> rise{72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < rise.size(); ++i)
        b.Note(0.12 * static_cast<double>(i), 0.25, Midi(rise[i]), 0.3, {0.003, 0.15, 0.05},
               bright);
    for (int note : {72, 76, 79, 84})
        b.Note(0.5, 1.5, Midi(note), 0.18, {0.02, 0.9, 0.4}, bright);
    return std::move(b).Normalized(kPeak);
}

std::vector<float> LevelFail() {
    Buffer b(2.0);
    const Timbre brass{6, 1.1, false};
    const std::array<int, 4> fall{67, 66, 65, 64};  // G4 F#4 F4 E4
    for (size_t i = 0; i < 3; ++i)
        b.Tone(0.4 * static_cast<double>(i), 0.38, Midi(fall[i]), Midi(fall[i]), 0.35,
               {0.02, 0.0, 0.06}, brass, 0.15);
    b.Tone(1.2, 0.8, Midi(fall[3]), Midi(fall[3]) * 0.97, 0.35, {0.02, 0.0, 0.5}, brass, 0.4);
    return std::move(b).Normalized(kPeak);
}

// Each sound's recipe, made on first use: start-up pays only for what it plays.
struct Recipe {
    std::string_view name;
    std::vector<float> (*make)();
};

std::vector<float> EngineIdle() {
    return EngineLayer(30.0, 6, 0.25, 0.25);
}
std::vector<float> EngineLow() {
    return EngineLayer(55.0, 8, 0.2, 0.12);
}
std::vector<float> EngineHigh() {
    return EngineLayer(110.0, 12, 0.15, 0.05);
}

constexpr Recipe kRecipes[] = {
    {sounds::kButtonClick, ButtonClick},
    {sounds::kTimerTick, TimerTick},
    {sounds::kCoin, Coin},
    {sounds::kHorn, Horn},
    {sounds::kEngineIdle, EngineIdle},
    {sounds::kEngineLow, EngineLow},
    {sounds::kEngineHigh, EngineHigh},
    {sounds::kCrash, Crash},
    {sounds::kGearChange, GearChange},
    {sounds::kNitro, Nitro},
    {sounds::kMenuMusic, MenuMusic},
    {sounds::kGameplayMusic, GameplayMusic},
    {sounds::kLevelComplete, LevelComplete},
    {sounds::kLevelFail, LevelFail},
};

}  // namespace

ClipLibrary::ClipLibrary() = default;

const ClipLibrary& ClipLibrary::Default() {
    static const ClipLibrary library;
    return library;
}

ClipRef ClipLibrary::Get(std::string_view name) const {
    if (auto it = clips_.find(name); it != clips_.end())
        return it->second;
    for (const Recipe& recipe : kRecipes)
        if (recipe.name == name) {
            // The handle now, the samples when it is first played.
            ClipRef clip = MakeLazyClip(std::string(name), 1, kRate, recipe.make);
            clips_.emplace(std::string(name), clip);
            return clip;
        }
    log::Warn("there is no sound named {}", name);
    return nullptr;
}

void ClipLibrary::Prepare() const {
    for (const auto& [name, clip] : clips_)
        clip->samples();
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    for (const Recipe& recipe : kRecipes)
        out.emplace_back(recipe.name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
