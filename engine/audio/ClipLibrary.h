#pragma once

#include "engine/audio/AudioClip.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The names of the synthesised clips.
namespace sounds {
inline constexpr std::string_view kButtonClick = "ButtonClick";
inline constexpr std::string_view kTimerTick = "TimerTick";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kHorn = "Horn";
inline constexpr std::string_view kEngineIdle = "EngineIdle";  // loops
inline constexpr std::string_view kEngineLow = "EngineLow";    // loops
inline constexpr std::string_view kEngineHigh = "EngineHigh";  // loops
inline constexpr std::string_view kCrash = "Crash";
inline constexpr std::string_view kGearChange = "GearChange";
inline constexpr std::string_view kNitro = "Nitro";
inline constexpr std::string_view kMenuMusic = "MenuMusic";          // loops
inline constexpr std::string_view kGameplayMusic = "GameplayMusic";  // loops
inline constexpr std::string_view kLevelComplete = "LevelComplete";
inline constexpr std::string_view kLevelFail = "LevelFail";
}  // namespace sounds

// Every sound the game needs, made from oscillators and noise when first asked for (each on
// its own first use, so start-up makes only what it plays), so the game ships no sound files. Mono,
// 22050 Hz. The loops join without a click. The noise is a fixed sequence of its own, so the game's
// random sequence is not disturbed.
class ClipLibrary {
  public:
    static constexpr int kFrequency = 22050;

    static const ClipLibrary& Default();

    // Null, with a warning, for a name that is not in the library.
    ClipRef Get(std::string_view name) const;
    std::vector<std::string> names() const;
    // Makes the samples of every clip handed out so far: a scene calls it at the end of its
    // load, so no sound is synthesised on its first play mid-game.
    void Prepare() const;

  private:
    ClipLibrary();
    // Made on first use (main thread only); the clips themselves are shared freely.
    mutable std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace engine
