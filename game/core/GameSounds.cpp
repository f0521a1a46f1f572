/*
 * Builds the game's sound effects and music in code, from notes, gliding tones and noise. Each
 * recipe mixes its parts into a Buffer of fixed length in seconds and hands back samples
 * normalised to kPeak or a share of it. The table kSounds pairs the recipes with the names from
 * the header, and RegisterSounds passes these pairs to a ClipLibrary. GiveCarSounds fetches two of
 * them from the default library, so registration there has to come first.
 */
#include "game/core/GameSounds.h"

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Synth.h"
#include "game/core/SoundRecipeHash.h"
#include "kit/car/CarFactory.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace citydrive {
namespace {

using namespace engine::synth;

// The recipes: each is run once, when its sound is first played or measured.
constexpr float kPeak = 0.8f;

// Normalized is called on the moved buffer, here as in the other recipes, so it has to be the last
// use of b.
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

// The second note, at twice 1800, sits an octave above the first. The peak, 0.8 * 0.7 = 0.56, is
// the lowest of the recipes.
std::vector<float> WheelTick() {
    Buffer b(0.04);
    b.Note(0.0, 0.04, 1800.0, 0.6, {0.0005, 0.008, 0.01});
    b.Note(0.0, 0.04, 3600.0, 0.25, {0.0005, 0.004, 0.01});
    return std::move(b).Normalized(kPeak * 0.7f);
}

// Quick coin chimes rising over the count's second and a half.
std::vector<float> CoinCount() {
    Buffer b(1.5);
    const Timbre square{5, 1.0, true};
    // Fifteen chimes in three runs of five: i % 5 climbs from note 79 to 87 in steps of two, then
    // starts over. The last begins at 1.4 s and ends at 1.49, just inside the buffer.
    for (int i = 0; i < 15; ++i)
        b.Note(0.1 * i, 0.09, Midi(79 + (i % 5) * 2), 0.35, {0.002, 0.03, 0.02}, square);
    return std::move(b).Normalized(kPeak * 0.8f);
}

std::vector<float> Coin() {
    Buffer b(0.36);
    const Timbre square{5, 1.0, true};
    b.Note(0.0, 0.08, Midi(83), 0.5, {0.002, 0.0, 0.005}, square);   // B5
    // Starts 0.01 s before the first note ends, so no gap is heard, and runs to 0.07 + 0.29 = 0.36
    // s, the buffer's length.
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

// The same two brass notes held: a second of whole-number frequencies, so it loops cleanly for
// as long as the button is held.
std::vector<float> HornHeld() {
    Buffer b(1.0);
    const Timbre brass{8, 1.0, false};
    // All zeros, unlike Horn's envelope: a fade at either end would be heard on every pass of the
    // loop.
    const Envelope steady{0.0, 0.0, 0.0};
    b.Note(0.0, 1.0, 370.0, 0.5, steady, brass);
    b.Note(0.0, 1.0, 466.0, 0.45, steady, brass);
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
    // The upper two are about 1.44 and 2.15 times the lowest, not whole multiples, so they ring
    // like struck metal rather than blend into one note.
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
    // Shared by the three parts, so the two hisses and the rising tone swell and die away
    // together.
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
            // Walks the chord an octave up, with every fourth step another octave higher. In the
            // first bar (60, 64, 67) the eight steps give 72, 76, 79, 84, 76, 79, 72, 88.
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
            // The bass jumps between two octaves and one octave below the root: 33 and 45 in the
            // first bar, whose root is 57.
            b.Note(t, kBeat * 0.5, Midi(chord[0] - 24 + (eighth % 2 ? 12 : 0)), 0.35, bass,
                   Timbre{6, 1.0, false});
            // Falls halfway between two eighths. The last argument runs from 100 to 131, a
            // different value for each of the 32 strokes.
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
            // The chord comes half a beat late, off the kick. The last one starts at 7.75 s and
            // lasts 0.2 s, so it ends before the 8 s loop does.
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
    // Equal start and end pitches hold these three notes level, and 0.38 s in a 0.4 s step leaves
    // a short gap. The fourth stands apart because it is longer and sags by 3%, about half a
    // semitone.
    for (size_t i = 0; i < 3; ++i)
        b.Tone(0.4 * static_cast<double>(i), 0.38, Midi(fall[i]), Midi(fall[i]), 0.35,
               {0.02, 0.0, 0.06}, brass, 0.15);
    b.Tone(1.2, 0.8, Midi(fall[3]), Midi(fall[3]) * 0.97, 0.35, {0.02, 0.0, 0.5}, brass, 0.4);
    return std::move(b).Normalized(kPeak);
}

// From idle to low to high, the firing frequency and the harmonics go up while rumble and throb go
// down: 30, 55, 110 against a throb of 0.25, 0.12, 0.05.
std::vector<float> EngineIdle() {
    return EngineLayer(30.0, 6, 0.25, 0.25);
}
std::vector<float> EngineLow() {
    return EngineLayer(55.0, 8, 0.2, 0.12);
}
std::vector<float> EngineHigh() {
    return EngineLayer(110.0, 12, 0.15, 0.05);
}

// A bark: a short voiced yelp that falls in pitch, with breath over it; two of them.
std::vector<float> DogBark() {
    Buffer b(0.62);
    const Timbre voice{7, 1.1, false};
    for (double t : {0.0, 0.3}) {
        b.Tone(t, 0.16, 620.0, 380.0, 0.55, {0.006, 0.05, 0.04}, voice);
        // Twice the pitch at both ends (1240 to 760 over 620 to 380), so this overtone keeps an
        // octave above the voice as it falls.
        b.Tone(t, 0.16, 1240.0, 760.0, 0.18, {0.006, 0.04, 0.04});
        b.Hiss(t, 0.12, 0.3, {0.003, 0.04, 0.03}, 0.45, false, static_cast<uint32_t>(53 + t * 10));
    }
    return std::move(b).Normalized(kPeak);
}

struct Entry {
    std::string_view name;
    engine::ClipLibrary::Recipe make;
};

// RegisterSounds sees only what has a row here: a new sound needs its name in the header, its
// recipe above and its row.
constexpr Entry kSounds[] = {
    {sounds::kButtonClick, ButtonClick},
    {sounds::kTimerTick, TimerTick},
    {sounds::kCoin, Coin},
    {sounds::kHorn, Horn},
    {sounds::kHornHeld, HornHeld},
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
    {sounds::kWheelTick, WheelTick},
    {sounds::kCoinCount, CoinCount},
    {sounds::kDogBark, DogBark},
};

}  // namespace

void RegisterSounds(engine::ClipLibrary& library) {
    for (const Entry& sound : kSounds)
        library.Register(sound.name, sound.make);
}

// The value is fixed when the program is built. As it keys the samples on disk, an edited recipe
// needs a new hash, or the samples of the old one would still match.
std::string_view SoundRecipeHash() {
    return CITYDRIVE_SOUND_RECIPE_HASH;
}

// Looks in the default library, so RegisterSounds must have run on that one, not just on another
// instance. Of the three engine layers only the idle one goes into the blueprint.
void GiveCarSounds(kit::CarBlueprint& blueprint) {
    const engine::ClipLibrary& clips = engine::ClipLibrary::Default();
    blueprint.engineSound = clips.Get(sounds::kEngineIdle);
    blueprint.nitroSound = clips.Get(sounds::kNitro);
}

}  // namespace citydrive
