/*
 * Drives MyFirebase against a simulated remote configuration service, and SolarEngineInit against
 * the attribution service, then checks public fields, captured log lines and sent events. A remote
 * switch test fills the settings, calls Start to configure the service and add the component, then
 * runs simulated time past the dependency and fetch delays. Settings go in before Start; a later
 * change has to go through the service. Build information, the attribution key and the log are
 * reached through static calls, so they are reset or cleared to keep earlier state out of a check.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/ads/MyFirebase.h"
#include "game/ads/SolarEngineInit.h"
#include "game/core/BuidRuntimeInfo.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/Attribution.h"
#include "kit/remoteconfig/RemoteConfig.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace citydrive {
namespace {

using namespace engine;
using kit::remoteconfig::DependencyStatus;
using kit::remoteconfig::RemoteConfig;

// The two simulated waits last 0.1 s each, so even back to back they end about 0.2 s in, well
// inside the second or more a test runs before it expects fetched values.
class RemoteSwitchesTest : public engine::testing::EngineFixture {
  protected:
    RemoteSwitchesTest() {
        remote.dependencyLatency = 0.1;
        remote.fetchLatency = 0.1;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        BuidRuntimeInfo::Reset();
    }
    // The service is configured before the component exists, so the component can never start
    // against other settings. The panel begins hidden, so finding it active later shows that the
    // component opened it.
    void Start() {
        RemoteConfig::Of(*engine).Configure(remote);
        GameObject* go = Create("MyFirebase");
        firebase = go->AddComponent<MyFirebase>();
        updatePanel = Create("UpdatePanel");
        updatePanel->SetActive(false);
        firebase->UpdatePanel = updatePanel;
    }
    // The build the forced update compares with.
    void BuildIs(int buildId) {
        // Assigning straight over the old pointer would create the new file first and then destroy
        // the old one, taking the shared folder and the new file with it.
        buildInfo.reset();  // the files of one run share a folder, which a reset removes
        buildInfo = std::make_unique<engine::testing::TempFile>(
            "citydrive-ads-build", "BuildRuntimeInfoSettings.json",
            R"({"Version": "1.0", "BuildId": )" + std::to_string(buildId) + "}");
        BuidRuntimeInfo::SetResourceDirectory(buildInfo->path.parent_path());
    }
    kit::analytics::AnalyticsSink& Sink() {
        return kit::analytics::AnalyticsServices::Of(*engine).sink();
    }

    kit::remoteconfig::RemoteServerSettings remote;
    MyFirebase* firebase = nullptr;
    GameObject* updatePanel = nullptr;
    std::unique_ptr<engine::testing::TempFile> buildInfo;
};

TEST_F(RemoteSwitchesTest, TheFetchedValuesReplaceTheDefaultsOnce) {
    // ServerAds, AdFrequencyTime and AppOpenKey are set against the defaults of true, 20 and true,
    // so the checks below can tell a fetched value from an untouched one.
    remote.values = {{"ServerAds", false},  {"AdFrequencyTime", 15}, {"AdFrequencyTimeOrganic", 25},
                     {"AppOpenKey", false}, {"Country", true},       {"Profile", true},
                     {"Daily_Reward", true}};
    Start();
    StepFrame();
    EXPECT_TRUE(firebase->ServerAds);  // defaults until the fetch is in force
    EXPECT_EQ(firebase->AdFrequency, 20.0f);
    RunFor(1.0);
    EXPECT_TRUE(firebase->isFirebaseInitialized);
    EXPECT_TRUE(firebase->app.has_value());
    EXPECT_FALSE(firebase->ServerAds);
    EXPECT_EQ(firebase->AdFrequency, 15.0f);
    EXPECT_EQ(firebase->OrganicAdFrwequency, 25.0f);
    EXPECT_FALSE(firebase->IsAppOepn);
    EXPECT_TRUE(firebase->CountryCheck);
    EXPECT_TRUE(firebase->ProfileCheck);
    EXPECT_TRUE(firebase->Daily_RewardCheck);
    // A later change on the service is not read: the values are fetched once per run.
    RemoteConfig::Of(*engine).SetServerValue("ServerAds", true);
    RunFor(2.0);
    EXPECT_FALSE(firebase->ServerAds);  // fetched once per run
}

TEST_F(RemoteSwitchesTest, AKeyMissingOnTheServiceReadsAsItsStaticValue) {
    remote.values = {{"ServerAds", true}};
    Start();
    RunFor(1.0);
    // A successful fetch replaces the defaults even for keys the service lacks: the frequency
    // reads 0, not 20, and the app-open switch reads false, not true.
    EXPECT_EQ(firebase->AdFrequency, 0.0f);
    EXPECT_FALSE(firebase->IsAppOepn);
}

TEST_F(RemoteSwitchesTest, AFailedFetchKeepsEveryDefault) {
    remote.values = {{"ServerAds", false}, {"AdFrequencyTime", 5}};
    remote.fetchFails = true;
    Start();
    RunFor(2.0);
    // Initialization depends on the dependency check alone, so it succeeds although the fetch does
    // not.
    EXPECT_TRUE(firebase->isFirebaseInitialized);
    EXPECT_TRUE(firebase->ServerAds);
    EXPECT_EQ(firebase->AdFrequency, 20.0f);
    EXPECT_TRUE(firebase->IsAppOepn);
}

TEST_F(RemoteSwitchesTest, UnavailableDependenciesAreLoggedAndNothingIsSentOrFetched) {
    remote.values = {{"ServerAds", false}};
    remote.dependencyStatus = DependencyStatus::UnavailableMissing;
    log::ClearCaptured();
    Start();
    RunFor(2.0);
    EXPECT_TRUE(log::Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_FALSE(firebase->isFirebaseInitialized);
    EXPECT_TRUE(firebase->ServerAds);
    firebase->Event("later");
    EXPECT_FALSE(Sink().HasEvent("later"));
}

TEST_F(RemoteSwitchesTest, EventsBeforeTheServiceIsReadyAreDropped) {
    remote.dependencyLatency = 0.5;
    Start();
    StepFrame();
    // One frame in, the 0.5 s dependency wait is still running. The member and the static call
    // must both drop the event rather than queue it, or it would turn up in the sink after the
    // wait.
    firebase->Event("too_early");
    MyFirebase::SendEvent("too_early");
    RunFor(1.0);
    firebase->Event("in_time");
    EXPECT_FALSE(Sink().HasEvent("too_early"));
    EXPECT_EQ(Sink().CountOf("in_time"), 1u);
}

struct UpdateCase {
    int remoteBuild;
    int ourBuild;
    bool stops;
};

TEST_F(RemoteSwitchesTest, ABuildOlderThanTheRemoteMinimumShowsTheUpdatePanelAndStopsTheGame) {
    // The game stops only when the remote number is greater: 57 against 56 stops it, an equal 56
    // does not, and neither does 0.
    const UpdateCase cases[] = {{57, 56, true}, {56, 56, false}, {0, 56, false}};
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.remoteBuild);
        // A case that stops the game leaves the time scale at 0, so each pass begins by restoring
        // it.
        engine->SetTimeScale(1.0f);
        BuildIs(c.ourBuild);
        remote.values = {{"ServerAds", true}, {"UpdateVersionCode", c.remoteBuild}};
        log::ClearCaptured();
        Start();
        RunFor(1.0);
        EXPECT_EQ(firebase->RemoteVersionCode, static_cast<float>(c.remoteBuild));
        EXPECT_EQ(updatePanel->activeSelf(), c.stops);
        EXPECT_EQ(engine->time().timeScale, c.stops ? 0.0f : 1.0f);
        // Settings in force are no error; an outdated build says why the game waits.
        for (const log::Line& line : log::Captured())
            EXPECT_NE(line.level, log::Level::Error) << line.text;
        EXPECT_EQ(
            log::Contains("older than the required build (" + std::to_string(c.remoteBuild) + ")"),
            c.stops);
        // Each pass builds its own component and panel through Start, so the old pair is destroyed
        // and given a frame to go before the next pass.
        engine->Destroy(&firebase->gameObject());
        engine->Destroy(updatePanel);
        StepFrame();
    }
}

TEST_F(RemoteSwitchesTest, ThePacingClockRunsOnGameTimeAndStopsWithIt) {
    Start();
    RunFor(1.0);
    const float before = firebase->CurrentTime;
    EXPECT_NEAR(before, 1.0f, 0.05f);
    engine->SetTimeScale(0.0f);
    RunFor(5.0);
    EXPECT_EQ(firebase->CurrentTime, before);
    // RunFor counts unscaled seconds: 2 s at half speed add 1 s to the pacing clock, while the 5 s
    // at scale 0 added nothing.
    engine->SetTimeScale(0.5f);
    RunFor(2.0);
    EXPECT_NEAR(firebase->CurrentTime, before + 1.0f, 0.05f);
}

TEST_F(RemoteSwitchesTest, AdsCountAsOffWithoutTheWrapper) {
    EXPECT_FALSE(MyFirebase::AdsOn());
    Start();
    // No frame has run yet, so the answer comes from the component's presence and its default
    // switches, not from a fetch.
    EXPECT_TRUE(MyFirebase::AdsOn());
}

class AttributionStartTest : public engine::testing::EngineFixture {
  protected:
    void TearDown() override {
        EngineFixture::TearDown();
        // The key setting is static and outlives the engine, so a key left here would reach the
        // next test.
        SolarEngineInit::SetAppKeySetting("");
    }
    kit::analytics::Attribution& Attribution() { return kit::analytics::Attribution::Of(*engine); }
};

TEST_F(AttributionStartTest, StartsWithTheKeySettingAndNeverLogsItInTheClear) {
    const std::string key = "0f1e2d3c4b5a6978";
    SolarEngineInit::SetAppKeySetting(key);
    log::ClearCaptured();
    Create("Attribution")->AddComponent<SolarEngineInit>();
    RunFor(2.0);
    EXPECT_TRUE(Attribution().IsInitialized());
    EXPECT_TRUE(log::Contains("initialization Success: 0"));
    EXPECT_TRUE(log::Contains(R"(attSuccessCallback ={"channel_name":"Organic"})"));
    // Looks for the whole key in each captured line, so a shortened or masked form would still
    // pass.
    for (const log::Line& line : log::Captured())
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
}

TEST_F(AttributionStartTest, WithoutAKeyTheServiceIsNotStarted) {
    log::ClearCaptured();
    Create("Attribution")->AddComponent<SolarEngineInit>();
    RunFor(2.0);
    EXPECT_FALSE(Attribution().IsInitialized());
    EXPECT_TRUE(log::Contains("No attribution app key is set"));
}

}  // namespace
}  // namespace citydrive
