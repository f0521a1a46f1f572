/*
 * Checks the wallet through its calls, its events and the saved key behind it. Coins live in the
 * COINSEARNED preference: the tests write that key to set a balance, call Spend or Earn, then read
 * back the key and the recorded coinsChanged values. Fuel is a reported fill that a scene load
 * forgets. The last test leaves the fixture and starts two engines in turn on one directory to see
 * the balance survive a restart.
 */
#include "game/core/Wallet.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/time/Clock.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace citydrive {
namespace {

using namespace engine;

class WalletTest : public engine::testing::EngineFixture {
  protected:
    WalletTest() {
        engine->sceneRegistry().Add("Level", [](Engine&) {});
        engine->LoadSceneNow("Level");
        // No owner is given, so this listener outlives scene loads; the listener count in the
        // scene test relies on that.
        wallet().coinsChanged.AddListener([this](int balance) { balances.push_back(balance); });
    }
    Wallet& wallet() { return Wallet::Of(*engine); }
    // The default of -1 tells a key that was never written from a balance of 0.
    int saved() const { return engine->prefs().GetInt("COINSEARNED", -1); }

    std::vector<int> balances;  // every coinsChanged
};

TEST_F(WalletTest, SpendingTakesOnlyWhatTheBalanceCovers) {
    struct Case {
        int balance, price;
        bool paid;
    };
    const Case cases[] = {
        {500, 500, true},    // the whole balance is affordable
        {500, 499, true},    //
        {499, 500, false},   // more than there is: nothing taken
        {0, 1, false},       //
        {0, 0, true},        // free is always affordable
        {500, -100, false},  // a negative price would pay the player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " pays " + std::to_string(c.price));
        engine->prefs().SetInt("COINSEARNED", c.balance);
        balances.clear();
        EXPECT_EQ(wallet().CanAfford(c.price), c.paid);
        EXPECT_EQ(wallet().Spend(c.price), c.paid);
        // 500 paying 499 leaves 1; 500 asked for -100 stays 500, where plain subtraction would
        // give 600. A paid price of 0 still raises coinsChanged, with the balance unchanged.
        const int after = c.paid ? c.balance - c.price : c.balance;
        EXPECT_EQ(wallet().coins(), after);
        EXPECT_EQ(saved(), after);
        EXPECT_EQ(balances, c.paid ? std::vector<int>{after} : std::vector<int>{})
            << "a refused spend raises nothing";
    }
}

TEST_F(WalletTest, EarningAddsToTheSavedBalanceAndNeverWrapsOrTakes) {
    // The balance is the saved key itself, whoever wrote it last.
    engine->prefs().SetInt("COINSEARNED", 40);
    wallet().Earn(300);
    EXPECT_EQ(saved(), 340);
    EXPECT_EQ(balances, std::vector<int>{340});

    log::ClearCaptured();
    wallet().Earn(-50);
    EXPECT_EQ(saved(), 340);
    EXPECT_TRUE(log::Contains("refused to earn -50 coins"));

    constexpr int kMost = std::numeric_limits<int>::max();
    // Five below the limit, so adding 10 would overflow an int; the balance stops at the maximum
    // and the event carries that capped value.
    engine->prefs().SetInt("COINSEARNED", kMost - 5);
    wallet().Earn(10);
    EXPECT_EQ(saved(), kMost);
    EXPECT_EQ(balances, (std::vector<int>{340, kMost}));
}

TEST_F(WalletTest, ListenersGoWithTheirOwnersAndTheBalanceStaysAcrossScenes) {
    GameObject* label = Create("CoinLabel");
    int heard = 0;
    // Passing label as the owner ties the listener's life to that object, which the scene load
    // below destroys.
    wallet().coinsChanged.AddListener([&heard](int) { ++heard; }, label);
    float fill = -1.0f;
    wallet().fuelChanged.AddListener([&fill](float f) { fill = f; }, label);
    wallet().Earn(10);
    wallet().ReportFuel(0.5f);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(fill, 0.5f);

    // The scene's objects go with it; the wallet and its balance stay, the tank in use does not.
    engine->LoadSceneNow("Level");
    // An empty optional, not 0: no fill reported is a different state from an empty tank.
    EXPECT_FALSE(wallet().fuel().has_value());
    wallet().Earn(10);
    wallet().ReportFuel(0.25f);
    EXPECT_EQ(heard, 1);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    EXPECT_EQ(wallet().coins(), 20);
    EXPECT_EQ(wallet().coinsChanged.listenerCount(), 1u);  // the fixture's own
}

TEST_F(WalletTest, FuelReportsAreClampedAndNonFiniteOnesRefused) {
    std::vector<float> fills;
    wallet().fuelChanged.AddListener([&fills](float f) { fills.push_back(f); });
    for (float reported : {0.4f, 1.5f, -0.2f})
        wallet().ReportFuel(reported);
    EXPECT_EQ(fills, (std::vector<float>{0.4f, 1.0f, 0.0f}));
    log::ClearCaptured();
    // NaN is neither below 0 nor above 1, so clamping by comparison cannot be relied on to catch
    // it. It is refused instead: no event is raised and the last fill, 0, stays.
    wallet().ReportFuel(std::nanf(""));
    EXPECT_EQ(fills.size(), 3u);
    EXPECT_EQ(wallet().fuel(), std::optional<float>(0.0f));
    EXPECT_TRUE(log::Contains("refused a fuel fill"));
}

// Coins are saved progress: a balance the wallet wrote is there when the game starts again.
TEST(WalletSaving, TheBalanceOutlivesTheProgram) {
    // The process id keeps runs at the same time apart, and removing the directory first drops
    // anything left under the same name.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wallet-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto start = [&dir] {
        Engine::Options options;
        options.clock = std::make_shared<ManualClock>();
        options.prefs = PrefStore::Open(dir);
        return std::make_unique<Engine>(std::move(options));
    };
    {
        // The scope ends the first engine before the second opens the directory, so the 1200 - 700
        // = 500 read there has to come from the saved store.
        auto engine = start();
        Wallet::Of(*engine).Earn(1200);
        ASSERT_TRUE(Wallet::Of(*engine).Spend(700));
        ASSERT_TRUE(engine->prefs().Save());
    }
    {
        auto engine = start();
        EXPECT_EQ(Wallet::Of(*engine).coins(), 500);
        EXPECT_EQ(engine->prefs().GetInt("COINSEARNED"), 500);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace citydrive
