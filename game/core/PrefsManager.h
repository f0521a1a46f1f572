#pragma once

#include <string>

namespace engine {
class StateValues;
}

namespace citydrive {

// The saved-progress facade: one named read and one named write per saved key, each going
// straight to the preference store. The key names and defaults here are the saved format;
// changing one loses players' progress.
class PrefsManager {
  public:
    // Assigned by the static initialiser before first use.
    static std::string GameMode;         // "GameMode"
    static std::string TestDrivePlayer;  // "Testdrive"
    static std::string ProfileFill;      // "ProfileFill"
    static std::string ComeSplash;       // "ComeSplash"
    static std::string Cutseen;          // "Cutseen"
    static std::string NosCounter;       // "NosCounter"
    static std::string LoadInt;          // "LoadInt"

    static int GetCoinsValue();
    static void SetCoinsValue(int coinsValue);
    static std::string GetGameMode();
    static void SetGameMode(const std::string& value);
    static int GetLevelMode();
    static void SetLevelMode(int value);
    static int GetCurrentLevel();
    static void SetCurrentLevel(int value);
    static int GetLevelLocking();
    static void SetLevelLocking(int value);
    static int GetSnowLevelLocking();
    static void SetSnowLevelLocking(int value);
    static int GetDesertLevelLocking();
    static void SetDesertLevelLocking(int value);
    static int GetComeForModeSelection();
    static void SetComeForModeSelection(int value);
    static int GetCheckPointMission();
    static void SetCheckPointMission(int value);
    static int GetLapMission();
    static void SetLapMission(int value);
    static int Getcutseen();
    static void Setcutseen(int value);
    static int GetComeFromSplash();
    static void SetComeFromSplash(int value);
    static int GetSelectedPlayerValue();
    static void SetSelectedPlayerValue(int value);
    // "player" + n, and "UnlockLastjeep" = n after it.
    static int GetPlayerState(int playerNumber);
    static void SetPlayerState(int playerNumber, int PlayerVal);
    static int GetLastJeepUnlock();
    static void SetLastJeepUnlock(int value);
    // "Car" + n, and "UnlockLastCar" = n after it.
    static int GetPlayerStateForGarage(int playerNumber);
    static void SetPlayerStateForGarage(int playerNumber, int PlayerVal);
    // "CarVideos" + n: rewarded videos watched towards unlocking garage car n.
    static int GetCarVideos(int carNumber);
    static void SetCarVideos(int carNumber, int videos);
    static int GetLastCarUnlock();
    static void SetLastCarUnlock(int value);
    static int GetSelectedCarValue();
    static void SetSelectedCarValue(int value);
    static int GetCurrentCarOnVideo();
    static void SetCurrentCarOnVideo(int value);
    static int GetCurrentCarShadow();
    static void SetCurrentCarShadow(int value);
    static int GetCurrentBiCycleOnVideo();
    static void SetCurrentBiCycleOnVideo(int value);
    static int GetCurrentBikeOnVideo();
    static void SetCurrentBikeOnVideo(int value);
    static int GetCurrentHeliOnVideo();
    static void SetCurrentHeliOnVideo(int value);
    // Name + "FuelCapacity": fuel left in the car whose controller bears that name.
    static float GetFuel(const std::string& Name);
    static void SetFuel(const std::string& Name, float value);
    static int GetNosCounter();
    static void SetNosCounter(int value);
    static int GetControlls();
    static void SetControlls(int value);
    static float GetSound();
    static void SetSound(float value);
    static int GetGameQuality();
    static void SetGameQuality(int value);
    static int GetPrivacyPolicy();
    static void SetPrivacyPolicy(int value);
    static int GetOrganicUser();
    static void SetOrganicUser(int value);

    // Accessor pairs kept for keys that nothing in the game reads or writes.
    static int GetCashMission();
    static void SetCashMission(int value);
    static int GetCarDestrymission();
    static void SetCarDestrymission(int value);
    static int GetStuntMissionission();
    static void SetStuntMissionission(int value);
    static int GetRateUs();
    static void SetRateUs(int value);
    static int GetCurrentMission();
    static void SetCurrentMission(int value);
    static int GetProfileFill();
    static void SetProfileFill(int value);
    static int GetPlayer();
    static void SetPlayer(int value);
    static int GetComeForSelection();
    static void SetComeForSelection(int value);
    static int GetFirstTimeGame();
    static void SetFirstTimeGame(int value);
    static int GetDirtSelectedPlayerValue();
    static void SetDirtSelectedPlayerValue(int value);
    static int GetTestDrive();
    static void SetTestDrive(int value);
    static int GetInterInt();
    static void SetInterInt(int value);

    // Publishes the main reads as named states ("saved.coins", "saved.gameMode", ...), so
    // scripts and the dump see what the game reads, defaults included.
    static void PublishState(engine::StateValues& states);
};

}  // namespace citydrive
