/*
 * Installs the services from configuration files and checks that the settings arrive where they
 * are used. Each test writes its files into a directory of its own, points the options at them,
 * calls InstallServices and then looks up the services through the engine. One test covers files
 * that load, the other files that do not parse, where ads and fetches must report failure through
 * their normal callbacks.
 */
#include "kit/ads/AdNetwork.h"
#include "kit/ads/MediationSdk.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/common/ServiceSetup.h"
#include "kit/remoteconfig/RemoteConfig.h"
#include "tests/support/EngineFixture.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace engine::testing {
namespace ads = ::kit::ads;
namespace analytics = ::kit::analytics;
namespace remoteconfig = ::kit::remoteconfig;
namespace services = ::kit::services;
namespace {

class ServiceSetupTest : public EngineFixture {
  protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; leftovers under the same name are
        // cleared before use.
        dir = std::filesystem::temp_directory_path() /
              ("citydrive-kit-setup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The base teardown comes first, so whatever it shuts down can still reach its files.
        EngineFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    std::filesystem::path dir;
};

TEST_F(ServiceSetupTest, FilesSeedAndDataDirectoryReachEveryService) {
    services::ServiceOptions options;
    options.adsConfig = Write("ads.json", R"({"seed": 5, "units": {"inter": {"fill": 0.0}}})");
    options.remoteConfig = Write("remote.json", R"({
        "values": {"AdFrequencyTime": 33},
        "attribution": {"channel_name": "Paid"}
    })");
    options.dataDir = dir / "data";
    // Differs from the 5 in the ads file: the option wins over the file, while the file's fill
    // still applies.
    options.seed = 77;
    services::InstallServices(*engine, options);

    EXPECT_EQ(ads::AdNetwork::Of(*engine).config().seed, 77u);
    EXPECT_DOUBLE_EQ(ads::AdNetwork::Of(*engine).config().Unit("inter").fill, 0.0);
    EXPECT_EQ(remoteconfig::RemoteConfig::Of(*engine).serverSettings().values.at("AdFrequencyTime"),
              33);
    // A name before :: is looked up only among namespaces, types and templates, so this variable
    // does not hide the alias.
    auto& analytics = analytics::AnalyticsServices::Of(*engine);
    EXPECT_EQ(analytics.attribution().settings().attribution["channel_name"], "Paid");
    EXPECT_EQ(analytics.sink().filePath(), dir / "data" / "analytics.jsonl");
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "analytics.jsonl"));
}

// The game starts whatever the files say: no fill and the game's own defaults.
TEST_F(ServiceSetupTest, MalformedFilesStopNothing) {
    services::ServiceOptions options;
    options.adsConfig = Write("ads.json", "{\n  \"defaults\": {\n    \"fill\": 1,\n  }\n}\n");
    options.remoteConfig = Write("remote.json", "{\n  \"values\": [\n");
    log::ClearCaptured();
    services::InstallServices(*engine, options);
    EXPECT_TRUE(log::Contains((dir / "ads.json").string() + " is malformed at line 4"));
    EXPECT_TRUE(log::Contains((dir / "remote.json").string() + " is malformed at line 3"));

    ads::MediationSdk& sdk = ads::MediationSdk::Of(*engine);
    int failed = 0;
    sdk.interstitialEvents.onAdLoadFailed.Add([&](const std::string&, const ads::AdError& e) {
        // Counts this one error code, so a failure for another reason would leave the count at 0.
        failed += e.code == ads::AdErrorCode::NoFill ? 1 : 0;
    });
    sdk.InitializeSdk();
    RunFor(1.0);
    sdk.LoadInterstitial("any unit");
    RunFor(2.0);
    EXPECT_EQ(failed, 1);

    auto& remote = remoteconfig::RemoteConfig::Of(*engine);
    std::optional<remoteconfig::TaskStatus> fetched;
    remote.Fetch(0.0, [&](remoteconfig::TaskStatus s) { fetched = s; });
    RunFor(1.0);
    EXPECT_EQ(fetched, remoteconfig::TaskStatus::Faulted);
}

}  // namespace
}  // namespace engine::testing
