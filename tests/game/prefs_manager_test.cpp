/*
 * Checks the typed accessors for saved values against the raw PlayerPrefs store beneath them.
 * Defaults are read from an empty store; writes go through an accessor and are read back under the
 * literal key. This pins the key names, since a renamed key would make values already saved read
 * as absent.
 */
#include "game/core/PrefsManager.h"

#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/EngineFixture.h"

namespace citydrive {
namespace {

using engine::PlayerPrefs;

// gtest builds a new fixture for each test, and the test of the defaults relies on starting with
// no saved values.
class PrefsManagerTest : public engine::testing::EngineFixture {};

TEST_F(PrefsManagerTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
    EXPECT_EQ(PrefsManager::GetLevelMode(), 1);
    EXPECT_EQ(PrefsManager::GetCurrentLevel(), 1);
    EXPECT_EQ(PrefsManager::GetLevelLocking(), 1);
    EXPECT_EQ(PrefsManager::GetSnowLevelLocking(), 1);
    EXPECT_EQ(PrefsManager::GetDesertLevelLocking(), 1);
    EXPECT_EQ(PrefsManager::GetGameMode(), "Free");
    EXPECT_FLOAT_EQ(PrefsManager::GetSound(), 1.0f);
    EXPECT_EQ(PrefsManager::GetGameQuality(), 0);
    EXPECT_EQ(PrefsManager::GetNosCounter(), 2);
    EXPECT_FLOAT_EQ(PrefsManager::GetFuel("Jeep"), 100.0f);
    EXPECT_FLOAT_EQ(PrefsManager::GetFuel("Tank"), 100.0f);
    EXPECT_EQ(PrefsManager::GetInterInt(), 1);
    EXPECT_EQ(PrefsManager::GetPlayerState(3), 0);
    // A getter that stored its default on first read would raise this count.
    EXPECT_EQ(engine->prefs().DirtyCount(), 0u);  // reads write nothing
}

TEST_F(PrefsManagerTest, WritesLandUnderTheSavedKeyNames) {
    struct Case {
        void (*write)();
        const char* key;
        int value;
    };
    // Each entry pairs a setter with the exact spelling and case of its key. The fallback of -99
    // is none of the expected values, so a write that landed elsewhere cannot pass.
    const Case cases[] = {
        {[] { PrefsManager::SetCoinsValue(510); }, "COINSEARNED", 510},
        {[] { PrefsManager::Setcutseen(1); }, "Cutseen", 1},
        {[] { PrefsManager::SetComeFromSplash(1); }, "ComeSplash", 1},
        {[] { PrefsManager::SetNosCounter(5); }, "NosCounter", 5},
        {[] { PrefsManager::SetTestDrive(1); }, "Testdrive", 1},
        {[] { PrefsManager::SetInterInt(4); }, "LoadInt", 4},
        {[] { PrefsManager::SetProfileFill(1); }, "ProfileFill", 1},
        {[] { PrefsManager::SetPlayer(2); }, "CURRENT_PLAYER", 2},
        {[] { PrefsManager::SetDirtSelectedPlayerValue(3); }, "SELECTEDPlayerDirt", 3},
        {[] { PrefsManager::SetControlls(2); }, "Controls", 2},
        {[] { PrefsManager::SetPrivacyPolicy(1); }, "policy", 1},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -99), c.value) << c.key;
    }
}

// The key is a prefix followed by the index, so player and 4 give player4. Unlocking also records
// the index as the latest one, separately for jeeps and garage cars. For fuel the name comes
// first: Jeep gives JeepFuelCapacity.
TEST_F(PrefsManagerTest, CompositeKeysAndTheLastUnlockedIndex) {
    PrefsManager::SetPlayerState(4, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("player4"), 1);
    EXPECT_EQ(PrefsManager::GetLastJeepUnlock(), 4);
    PrefsManager::SetPlayerStateForGarage(-2, 1);  // the minus sign is kept
    EXPECT_EQ(PlayerPrefs::GetInt("Car-2"), 1);
    EXPECT_EQ(PrefsManager::GetLastCarUnlock(), -2);
    PrefsManager::SetFuel("Jeep", 42.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("JeepFuelCapacity"), 42.5f);
    EXPECT_FLOAT_EQ(PrefsManager::GetFuel("Jeep"), 42.5f);
}

// The text is stored and returned as given, with no change of case, so callers must compare with
// the exact spelling.
TEST_F(PrefsManagerTest, GameModeIsCaseSensitiveText) {
    PrefsManager::SetGameMode("free");
    EXPECT_EQ(PrefsManager::GetGameMode(), "free");
    EXPECT_NE(PrefsManager::GetGameMode(), "Free");
    // A key written with another type reads as absent: the default.
    PlayerPrefs::SetInt("GameMode", 3);
    // The capital F shows that this is the default and not the lower-case text saved above.
    EXPECT_EQ(PrefsManager::GetGameMode(), "Free");
}

}  // namespace
}  // namespace citydrive
