/*
 * Maps named accessors onto keys of the preference store and keeps no copy of a value, so a read
 * goes to the store with the default given here as its fallback. Plain integer keys come from one
 * macro table; string, float and numbered keys are written by hand below it. Writing a numbered
 * player or car entry also updates the matching last-unlocked key. PublishState hands some of the
 * same getters to the engine's named states, so scripts and game read alike.
 */
#include "game/core/PrefsManager.h"

#include "engine/core/StateValues.h"
#include "engine/prefs/PlayerPrefs.h"

namespace citydrive {

using engine::PlayerPrefs;

// Key strings that the accessors below look up at the moment of the call. They are ordinary
// writable strings, so assigning one would redirect its getter and setter to another key and leave
// the saved value behind. Being built at run time, they may not be ready for static initialisers
// in other source files.
std::string PrefsManager::GameMode = "GameMode";
std::string PrefsManager::TestDrivePlayer = "Testdrive";
std::string PrefsManager::ProfileFill = "ProfileFill";
std::string PrefsManager::ComeSplash = "ComeSplash";
std::string PrefsManager::Cutseen = "Cutseen";
std::string PrefsManager::NosCounter = "NosCounter";
std::string PrefsManager::LoadInt = "LoadInt";

namespace {

// Composite keys append the decimal number as is (a minus sign for negatives).
std::string Numbered(const char* prefix, int n) {
    // "Car" with 3 gives "Car3", and with -1 "Car-1". The prefixes "Car" and "CarVideos" cannot
    // clash, as the number follows directly.
    return prefix + std::to_string(n);
}

}  // namespace

// Defines one getter and setter pair. Both bodies take the key from a single argument, so the two
// cannot drift apart, and it may be a literal or one of the static strings above, since the bodies
// are in class scope.
#define CITYDRIVE_INT_KEY(Getter, Setter, key, fallback) \
    int PrefsManager::Getter() {                         \
        return PlayerPrefs::GetInt(key, fallback);       \
    }                                                    \
    void PrefsManager::Setter(int value) {               \
        PlayerPrefs::SetInt(key, value);                 \
    }

// The last column is the value read while nothing is saved: for example 0 coins, level 1 and a
// NosCounter of 2.
CITYDRIVE_INT_KEY(GetCoinsValue, SetCoinsValue, "COINSEARNED", 0)
CITYDRIVE_INT_KEY(GetLevelMode, SetLevelMode, "selectMode", 1)
CITYDRIVE_INT_KEY(GetCurrentLevel, SetCurrentLevel, "CURRENT_LEVEL", 1)
CITYDRIVE_INT_KEY(GetLevelLocking, SetLevelLocking, "UNLOCKED_LEVEL", 1)
CITYDRIVE_INT_KEY(GetSnowLevelLocking, SetSnowLevelLocking, "UNLOCKLEVELSNOW", 1)
CITYDRIVE_INT_KEY(GetDesertLevelLocking, SetDesertLevelLocking, "UNLOCKLEVELDESERT", 1)
CITYDRIVE_INT_KEY(GetComeForModeSelection, SetComeForModeSelection, "ComeForModeSelection", 0)
CITYDRIVE_INT_KEY(GetCheckPointMission, SetCheckPointMission, "CheckPointMission", 0)
CITYDRIVE_INT_KEY(GetLapMission, SetLapMission, "LapMission", 0)
CITYDRIVE_INT_KEY(Getcutseen, Setcutseen, Cutseen, 0)
CITYDRIVE_INT_KEY(GetComeFromSplash, SetComeFromSplash, ComeSplash, 0)
CITYDRIVE_INT_KEY(GetSelectedPlayerValue, SetSelectedPlayerValue, "SELECTEDPlayer", 0)
CITYDRIVE_INT_KEY(GetLastJeepUnlock, SetLastJeepUnlock, "UnlockLastjeep", 0)
CITYDRIVE_INT_KEY(GetLastCarUnlock, SetLastCarUnlock, "UnlockLastCar", 0)
CITYDRIVE_INT_KEY(GetSelectedCarValue, SetSelectedCarValue, "SelectedCar", 0)
CITYDRIVE_INT_KEY(GetCurrentCarOnVideo, SetCurrentCarOnVideo, "CURRENT_CarOnVideo", 0)
CITYDRIVE_INT_KEY(GetCurrentCarShadow, SetCurrentCarShadow, "CURRENT_CarShadow", 0)
CITYDRIVE_INT_KEY(GetCurrentBiCycleOnVideo, SetCurrentBiCycleOnVideo, "CURRENT_BiCycleOnVideo", 0)
CITYDRIVE_INT_KEY(GetCurrentBikeOnVideo, SetCurrentBikeOnVideo, "CURRENT_BikeOnVideo", 0)
CITYDRIVE_INT_KEY(GetCurrentHeliOnVideo, SetCurrentHeliOnVideo, "CURRENT_HeliOnVideo", 0)
CITYDRIVE_INT_KEY(GetNosCounter, SetNosCounter, NosCounter, 2)
CITYDRIVE_INT_KEY(GetControlls, SetControlls, "Controls", 0)
CITYDRIVE_INT_KEY(GetGameQuality, SetGameQuality, "Quality", 0)
CITYDRIVE_INT_KEY(GetPrivacyPolicy, SetPrivacyPolicy, "policy", 0)
CITYDRIVE_INT_KEY(GetOrganicUser, SetOrganicUser, "OrganicUser", 0)

CITYDRIVE_INT_KEY(GetCashMission, SetCashMission, "CashMission", 0)
CITYDRIVE_INT_KEY(GetCarDestrymission, SetCarDestrymission, "CarDestrymission", 0)
CITYDRIVE_INT_KEY(GetStuntMissionission, SetStuntMissionission, "StuntMissionission", 0)
CITYDRIVE_INT_KEY(GetRateUs, SetRateUs, "RateUs", 0)
CITYDRIVE_INT_KEY(GetCurrentMission, SetCurrentMission, "CurrentMission", 0)
CITYDRIVE_INT_KEY(GetProfileFill, SetProfileFill, ProfileFill, 0)
CITYDRIVE_INT_KEY(GetPlayer, SetPlayer, "CURRENT_PLAYER", 0)
CITYDRIVE_INT_KEY(GetComeForSelection, SetComeForSelection, "ComeForSelection", 0)
CITYDRIVE_INT_KEY(GetFirstTimeGame, SetFirstTimeGame, "FirstTimeGame", 0)
CITYDRIVE_INT_KEY(GetDirtSelectedPlayerValue, SetDirtSelectedPlayerValue, "SELECTEDPlayerDirt", 0)
CITYDRIVE_INT_KEY(GetTestDrive, SetTestDrive, TestDrivePlayer, 0)
CITYDRIVE_INT_KEY(GetInterInt, SetInterInt, LoadInt, 1)

#undef CITYDRIVE_INT_KEY

std::string PrefsManager::GetGameMode() {
    return PlayerPrefs::GetString(GameMode, "Free");
}
void PrefsManager::SetGameMode(const std::string& value) {
    PlayerPrefs::SetString(GameMode, value);
}

int PrefsManager::GetPlayerState(int playerNumber) {
    return PlayerPrefs::GetInt(Numbered("player", playerNumber), 0);
}
void PrefsManager::SetPlayerState(int playerNumber, int PlayerVal) {
    PlayerPrefs::SetInt(Numbered("player", playerNumber), PlayerVal);
    // Runs for any PlayerVal, so writing 0 to player 4 also leaves "UnlockLastjeep" at 4.
    SetLastJeepUnlock(playerNumber);
}

int PrefsManager::GetPlayerStateForGarage(int playerNumber) {
    return PlayerPrefs::GetInt(Numbered("Car", playerNumber), 0);
}
void PrefsManager::SetPlayerStateForGarage(int playerNumber, int PlayerVal) {
    PlayerPrefs::SetInt(Numbered("Car", playerNumber), PlayerVal);
    // Follows the same rule as SetPlayerState but under a key of its own, so the two last-unlocked
    // records do not overwrite one another.
    SetLastCarUnlock(playerNumber);
}

int PrefsManager::GetCarVideos(int carNumber) {
    return PlayerPrefs::GetInt(Numbered("CarVideos", carNumber), 0);
}
void PrefsManager::SetCarVideos(int carNumber, int videos) {
    PlayerPrefs::SetInt(Numbered("CarVideos", carNumber), videos);
}

float PrefsManager::GetFuel(const std::string& Name) {
    // The name is part of the key: "Jeep" reads "JeepFuelCapacity". Controllers with equal names
    // share one value, and a renamed one starts again from 100.
    return PlayerPrefs::GetFloat(Name + "FuelCapacity", 100.0f);
}
void PrefsManager::SetFuel(const std::string& Name, float value) {
    PlayerPrefs::SetFloat(Name + "FuelCapacity", value);
}

float PrefsManager::GetSound() {
    return PlayerPrefs::GetFloat("sounds", 1.0f);
}
void PrefsManager::SetSound(float value) {
    PlayerPrefs::SetFloat("sounds", value);
}

void PrefsManager::PublishState(engine::StateValues& states) {
    auto integer = [&](const char* name, int (*read)()) {
        // The pointer is captured by value because it is a parameter of the outer lambda and gone
        // once that returns. The getter runs when the state is read, not here.
        states.Register(name, [read] { return static_cast<int64_t>(read()); });
    };
    integer("saved.coins", GetCoinsValue);
    integer("saved.levelMode", GetLevelMode);
    integer("saved.currentLevel", GetCurrentLevel);
    integer("saved.unlockedLevel", GetLevelLocking);
    integer("saved.unlockedSnowLevel", GetSnowLevelLocking);
    integer("saved.unlockedDesertLevel", GetDesertLevelLocking);
    integer("saved.quality", GetGameQuality);
    integer("saved.nitroRefills", GetNosCounter);
    integer("saved.selectedPlayer", GetSelectedPlayerValue);
    states.Register("saved.gameMode", [] { return GetGameMode(); });
    states.Register("saved.volume", [] { return static_cast<double>(GetSound()); });
}

}  // namespace citydrive
