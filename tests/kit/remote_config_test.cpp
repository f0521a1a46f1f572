/*
 * Exercises the remote configuration service against a simulated server, then its value
 * conversions and the loading of its settings file. The service tests follow the order a caller
 * needs: set defaults, fetch, activate, read; a fetched value does not show until it is activated.
 * Requests complete later through a callback, so the fixture's Await issues a call, runs the clock
 * for a second and hands back what arrived. The conversion and file tests need no engine and check
 * plain values and captured log lines.
 */
#include "kit/remoteconfig/RemoteConfig.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFile.h"

#include <gmock/gmock.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

namespace engine::testing {
namespace {

using namespace kit::remoteconfig;

// Adds nothing of its own; it exists so that a test has an owner whose handle can be passed along
// and then destroyed.
class Listener : public Behaviour {};

class RemoteConfigTest : public EngineFixture {
  protected:
    void SetUp() override { ConfigureServer(); }
    void ConfigureServer() {
        RemoteServerSettings settings;
        // Country is text rather than a boolean, so reading it with GetBoolean also goes through
        // the string conversion.
        settings.values = {{"ServerAds", false}, {"AdFrequencyTime", 45}, {"Country", "true"}};
        // Both latencies must stay below the one second that Await runs, or its callers would get
        // an empty result.
        settings.dependencyLatency = 0.2;
        settings.fetchLatency = 0.5;
        service().Configure(settings);
    }
    RemoteConfig& service() { return RemoteConfig::Of(*engine); }

    // Runs one asynchronous call to its end, checking it came back on the main thread.
    template <typename T>
    std::optional<T> Await(const std::function<void(std::function<void(T)>)>& call) {
        // Stays empty if no completion arrives in time, so the caller's comparison fails instead
        // of hanging. The callback holds a reference to this local, which is why the call has to
        // finish within the run below.
        std::optional<T> result;
        call([&](T value) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            result = value;
        });
        RunFor(1.0);
        return result;
    }
    std::optional<TaskStatus> Fetch(double cache = 0.0) {
        // The type is spelled out because it cannot be deduced from a lambda passed as a
        // std::function.
        return Await<TaskStatus>([&](auto done) { service().Fetch(cache, done); });
    }
    std::optional<bool> Activate() {
        return Await<bool>([&](auto done) { service().Activate(done); });
    }

    // Taken while the fixture is constructed, on the thread that runs the test body.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(RemoteConfigTest, CheckDefaultsFetchActivateThenRead) {
    const auto status =
        Await<DependencyStatus>([&](auto done) { service().CheckAndFixDependencies(done); });
    EXPECT_EQ(status, DependencyStatus::Available);
    // A default-constructed id stands for no thread, so differing from it shows that a worker
    // exists.
    EXPECT_NE(service().workerThreadId(), std::thread::id()) << "completions come from the worker";

    Await<TaskStatus>([&](auto done) {
        // The defaults differ from the server's values (20 against 45, true against false), so
        // each later read shows which source answered.
        service().SetDefaults({{"AdFrequencyTime", 20}, {"ServerAds", true}}, done);
    });
    EXPECT_EQ(service().GetLong("AdFrequencyTime"), 20);
    EXPECT_EQ(service().GetValue("AdFrequencyTime").source(), ValueSource::Default);

    EXPECT_EQ(Fetch(), TaskStatus::RanToCompletion);
    EXPECT_EQ(service().lastFetchStatus(), LastFetchStatus::Success);
    EXPECT_EQ(service().GetLong("AdFrequencyTime"), 20) << "fetched values wait for activation";
    EXPECT_EQ(Activate(), true);
    EXPECT_EQ(service().GetLong("AdFrequencyTime"), 45);
    EXPECT_FALSE(service().GetBoolean("ServerAds"));
    EXPECT_TRUE(service().GetBoolean("Country"));
    EXPECT_EQ(service().GetValue("ServerAds").source(), ValueSource::Remote);
    // The earlier activation used up the fetched values and no fetch has run since.
    EXPECT_EQ(Activate(), false) << "nothing new to put in force";
}

TEST_F(RemoteConfigTest, AMissingKeyReadsFalseOrZero) {
    // Round 0 reads before any fetch; round 1 reads with server values in force, which lack these
    // keys too. Neither a default nor a remote value exists, hence the Static source.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(service().GetBoolean("Daily_Reward"));
        EXPECT_EQ(service().GetLong("UpdateVersionCode"), 0);
        EXPECT_EQ(service().GetValue("UpdateVersionCode").StringValue(), "");
        EXPECT_EQ(service().GetValue("UpdateVersionCode").source(), ValueSource::Static);
        Fetch();
        Activate();
    }
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheDefaults) {
    struct Case {
        const char* why;
        std::function<void(RemoteConfig&)> breakIt;
    };
    const std::vector<Case> cases = {
        {"fetch set to fail", [](RemoteConfig& s) { s.SetFetchFails(true); }},
        {"dependencies unavailable",
         [](RemoteConfig& s) { s.SetDependencyStatus(DependencyStatus::UnavailableMissing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.breakIt(service());
        Await<TaskStatus>([&](auto done) {
            service().SetDefaults({{"AdFrequencyTime", 20}}, done);
        });
        EXPECT_EQ(Fetch(), TaskStatus::Faulted);
        EXPECT_EQ(service().lastFetchStatus(), LastFetchStatus::Failure);
        // A failed fetch leaves nothing waiting to be activated, so the default of 20 stays in
        // force.
        EXPECT_EQ(Activate(), false);
        EXPECT_EQ(service().GetLong("AdFrequencyTime"), 20);
        EXPECT_EQ(service().GetValue("AdFrequencyTime").source(), ValueSource::Default);
        // Puts the working settings back so that the next case fails for its own reason.
        ConfigureServer();
    }
    const auto status = Await<DependencyStatus>([&](auto done) {
        service().SetDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
        service().CheckAndFixDependencies(done);
    });
    EXPECT_EQ(status, DependencyStatus::UnavailableUpdateRequired);
}

TEST_F(RemoteConfigTest, AYoungCacheAnswersWithoutAskingTheService) {
    Fetch();
    Activate();
    service().SetServerValue("AdFrequencyTime", 90);
    // The last successful fetch is only a second or two old, far younger than 3600 s. The call
    // still reports completion, but the server's 90 is not picked up, so there is nothing to
    // activate.
    EXPECT_EQ(Fetch(3600.0), TaskStatus::RanToCompletion);
    EXPECT_EQ(Activate(), false);
    EXPECT_EQ(service().GetLong("AdFrequencyTime"), 45);
    Fetch(0.0);  // a cache lifetime of zero always asks
    Activate();
    EXPECT_EQ(service().GetLong("AdFrequencyTime"), 90);
}

TEST_F(RemoteConfigTest, CompletionsForADestroyedOwnerNeverRun) {
    auto* owner = Create("Wrapper")->AddComponent<Listener>();
    int calls = 0;
    service().CheckAndFixDependencies([&](DependencyStatus) { ++calls; }, owner->handle());
    service().Fetch(
        0.0, [&](TaskStatus) { ++calls; }, owner->handle());
    // Both requests are still in flight here, as no time has passed since they were made. The two
    // seconds that follow outlast both latencies.
    engine->Destroy(&owner->gameObject());
    RunFor(2.0);
    EXPECT_EQ(calls, 0);
}

TEST(ConfigValueTest, ValuesConvertAsTheServiceConvertsThem) {
    struct Case {
        nlohmann::json value;
        bool asBool;
        int64_t asLong;
        std::string asString;
    };
    // Numbers are true when nonzero, but text is true only for certain words: "20" reads as false
    // yet converts to 20. Fractions are cut off (20.9 gives 20), text that is no number gives 0,
    // and 1e30 is held at INT64_MAX.
    const std::vector<Case> cases = {
        {true, true, 1, "true"},
        {false, false, 0, "false"},
        {20, true, 20, "20"},
        {0, false, 0, "0"},
        {20.9, true, 20, "20.9"},
        {"20", false, 20, "20"},
        {"true", true, 0, "true"},
        {"ON", true, 0, "ON"},
        {"1", true, 1, "1"},
        {"nope", false, 0, "nope"},
        {"", false, 0, ""},
        {"-7", false, -7, "-7"},
        {1e30, true, INT64_MAX, "1e+30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const ConfigValue v(c.value, ValueSource::Remote);
        EXPECT_EQ(v.BooleanValue(), c.asBool);
        EXPECT_EQ(v.LongValue(), c.asLong);
        EXPECT_EQ(v.StringValue(), c.asString);
    }
}

// ---- The remote configuration file ----------------------------------------------------------

// A settings file for one test, removed afterwards.
struct TempFile : engine::testing::TempFile {
    TempFile(const std::string& name, const std::string& text)
        : engine::testing::TempFile("citydrive-kit-remote", name, text) {}
};

TEST(RemoteServerSettingsTest, AMalformedFileIsLoggedWithItsLineAndFetchesFail) {
    struct Case {
        const char* name;
        const char* text;
        int line;
    };
    // The first text is broken JSON. The other two parse, but hold a nested object as a value and
    // a status of 9, which are refused on the line where they stand.
    const std::vector<Case> cases = {
        {"syntax.json", "{\n  \"values\": {\n    \"ServerAds\": tru\n  }\n}\n", 3},
        {"nested.json", "{\n  \"values\": {\n    \"a\": 1,\n    \"b\": {\"c\": 2}\n  }\n}\n", 4},
        {"status.json", "{\n  \"values\": {},\n  \"dependencyStatus\": 9\n}\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFile file(c.name, c.text);
        const auto& path = file.path;
        // Cleared for each case, so a message from an earlier file cannot satisfy the checks
        // below.
        log::ClearCaptured();
        const RemoteServerSettings settings = RemoteServerSettings::Load(path);
        EXPECT_TRUE(settings.fetchFails);
        EXPECT_TRUE(settings.values.empty());
        const std::string line = "line " + std::to_string(c.line);
        EXPECT_TRUE(log::Contains(path.string() + ", " + line) ||
                    log::Contains(path.string() + " is malformed at " + line));
        EXPECT_TRUE(log::Contains("keeps its defaults"));
    }
    EXPECT_TRUE(RemoteServerSettings::Load("/nonexistent/remote.json").fetchFails);
}

TEST(RemoteServerSettingsTest, TheShippedExampleAndTheBuiltInServeTheGamesKeys) {
    const auto example =
        std::filesystem::path(CITYDRIVE_SOURCE_DIR) / "kit/remoteconfig/remote_config.example.json";
    log::ClearCaptured();
    const RemoteServerSettings file = RemoteServerSettings::Load(example);
    EXPECT_FALSE(file.fetchFails);
    EXPECT_EQ(file.values.at("AdFrequencyTimeOrganic"), 30);
    EXPECT_EQ(file.attribution["channel_name"], "Organic");
    for (const log::Line& line : log::Captured())
        EXPECT_EQ(line.level, log::Level::Info) << line.text;
    const RemoteServerSettings builtIn = RemoteServerSettings::BuiltIn();
    // Only the presence of these keys is checked, so the built-in values can change freely.
    for (const char* key :
         {"ServerAds", "AdFrequencyTime", "AdFrequencyTimeOrganic", "UpdateVersionCode",
          "AppOpenKey", "Country", "Profile", "Daily_Reward"})
        EXPECT_EQ(builtIn.values.count(key), 1u) << key;
}

}  // namespace
}  // namespace engine::testing
