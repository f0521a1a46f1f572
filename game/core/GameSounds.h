#pragma once

#include <string_view>

namespace engine {
class ClipLibrary;
}
namespace kit {
struct CarBlueprint;
}

namespace citydrive {

// The names the game's sounds are registered under.
namespace sounds {
inline constexpr std::string_view kButtonClick = "ButtonClick";
inline constexpr std::string_view kTimerTick = "TimerTick";
inline constexpr std::string_view kCoin = "Coin";
inline constexpr std::string_view kHorn = "Horn";
inline constexpr std::string_view kHornHeld = "HornHeld";      // loops, while the horn is held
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
inline constexpr std::string_view kWheelTick = "WheelTick";  // a peg against the pointer
inline constexpr std::string_view kCoinCount = "CoinCount";  // coins counted up, 1.5 s
inline constexpr std::string_view kDogBark = "DogBark";      // two barks, off to fetch
}  // namespace sounds

// Registers every sound of the game with `library`: the program does it at start-up, before
// any scene is built. Calling it again does nothing.
void RegisterSounds(engine::ClipLibrary& library);
// A hash of the sounds' recipes and of the synthesiser, as built: the key under which their
// samples are kept on disk (engine::ClipLibrary::SetDiskCache).
std::string_view SoundRecipeHash();

// A car's engine and nitro sounds, for the car kit's blueprint.
void GiveCarSounds(kit::CarBlueprint& blueprint);

}  // namespace citydrive
