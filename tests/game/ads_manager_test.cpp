/*
 * Runs the game's ad manager against a simulated ad network and checks what a player would see,
 * what gets paid and what is reported. A test first adjusts the `network` and `remote` settings,
 * then calls Start(), which hands them to the services and builds the manager, so changes meant
 * for the first loads must come before it. After that the test calls the manager or AdRequests,
 * advances simulated time with RunFor or StepFrames, and reads the outcome from the SDK state, the
 * manager's public fields and the events recorded in the analytics sink. Tests that count reports
 * from a known point clear the sink first.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/MaxSDK_Handler.h"
#include "game/ads/MyFirebase.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/Data_ZQ.h"
#include "kit/ads/AdNetwork.h"
#include "kit/ads/BannerSdk.h"
#include "kit/ads/MediationSdk.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/remoteconfig/RemoteConfig.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;
using kit::ads::AdNetworkConfig;
using kit::ads::AdUnitConfig;
using ::testing::ElementsAre;

constexpr const char* kInterstitial = "inter";
constexpr const char* kVideo = "video";
constexpr const char* kAppOpen = "open";
constexpr const char* kMaxBanner = "max-banner";
constexpr const char* kMaxRectangle = "max-mrec";

// The whole ad set-up of the splash scene on a small simulated network: every unit fills
// within 0.1 s unless a test says otherwise, and a full-screen ad stays up for 1 s.
class AdsTest : public engine::testing::EngineFixture {
  protected:
    // Runs before the test body, so a test can still override these values ahead of Start(). The
    // latencies are short enough for a failed first unit and its successor to be tried within the
    // one second that Start() runs.
    AdsTest() {
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        network.initLatency = 0.1;
        network.defaults.latency = 0.1;
        network.defaults.duration = 1.0;
        network.defaults.fill = 1.0;
        remote.dependencyLatency = 0.1;
        remote.fetchLatency = 0.1;
        // The two intervals differ so that a test can tell which one was applied: at 25 s a
        // request passes the 20 s limit but not the 30 s one.
        remote.values = {{"ServerAds", true},
                         {"AdFrequencyTime", 20},
                         {"AdFrequencyTimeOrganic", 30},
                         {"AppOpenKey", true}};
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // This and AdType are static, so they outlive the engine of one test. Left alone, a
        // delegate over a finished test's locals or an old reward code would carry into the next
        // test.
        MaxSDK_Handler::NotifyReward = nullptr;
        Data_ZQ::AdType = 0;
    }

    // Copies the defaults as they stand now and changes only the fill, so a test that alters
    // `network.defaults` must do so before calling this. It edits the fixture's settings; once
    // Start() has run, the unit also has to be passed to AdNetwork::SetUnit.
    void SetFill(const std::string& unit, double fill) {
        AdUnitConfig config = network.defaults;
        config.fill = fill;
        network.units[unit] = config;
    }

    // Brings the services up: the SDKs initialised, the remote values in force, the first
    // ads loaded.
    void Start() {
        // Both services get their settings before any component exists, so the first
        // initialisation and fetch already work with the test's values.
        kit::ads::AdNetwork::Of(*engine).Configure(network);
        kit::remoteconfig::RemoteConfig::Of(*engine).Configure(remote);
        Create("Data")->AddComponent<Data_ZQ>();
        firebase = Create("MyFirebase")->AddComponent<MyFirebase>();
        GameObject* go = Create("AdsManager");
        // The object stays inactive while the handler is added and its unit ids are filled in.
        // Activating it last lets its start-up find the ids in place.
        go->SetActive(false);
        ads = go->AddComponent<MaxSDK_Handler>();
        // The ids are positional: banner, rectangle, interstitial, video, app-open. Swapping two
        // would make a test's SetFill act on a different format.
        ads->AndroidAdmob_ID = {kMaxBanner, kMaxRectangle, kInterstitial, kVideo, kAppOpen};
        // Two units per place let a test fail the first and watch the second being tried, or fail
        // both and watch the fallback.
        ads->SmallBanner_1 = {"left-1", "left-2"};
        ads->SmallBanner_2 = {"right-1", "right-2"};
        ads->MediumBanner = {"rect-1", "rect-2"};
        go->SetActive(true);
        // One second covers SDK initialisation, the remote fetch and the first loads at 0.1 s
        // each. Time counted by the manager or by MyFirebase has therefore already advanced when a
        // test continues.
        RunFor(1.0);
    }

    kit::ads::MediationSdk& Mediation() { return kit::ads::MediationSdk::Of(*engine); }
    kit::analytics::AnalyticsSink& Sink() {
        return kit::analytics::AnalyticsServices::Of(*engine).sink();
    }
    // Finds the announcement by its overlay title, so other overlays don't count. It is separate
    // from Showing(), which asks the mediation SDK about the ad itself.
    bool AdWindowShown() const {
        for (const Overlay& o : engine->application().overlays().items())
            if (o.title == "Ad break")
                return true;
        return false;
    }
    bool Showing() { return Mediation().IsShowingFullscreenAd(); }
    // Counts by exact event name over everything recorded since the start or the last
    // ClearRecorded().
    size_t Count(const std::string& event) { return Sink().CountOf(event); }

    AdNetworkConfig network;
    kit::remoteconfig::RemoteServerSettings remote;
    // Both pointers are null until Start() has created the components.
    MyFirebase* firebase = nullptr;
    MaxSDK_Handler* ads = nullptr;
};

// ---- Interstitials ----------------------------------------------------------------------------

TEST_F(AdsTest, InterstitialsArePacedByTheRemoteIntervalAndAnnouncedForTwoSeconds) {
    Start();
    // With the second spent in Start() this makes about 20.5 s, just over the 20 s interval.
    RunFor(19.5);  // the interval has gone by since start
    ads->ShowInterstitial();
    EXPECT_TRUE(AdWindowShown());
    // The two steps bracket the 2 s announcement: at 1.9 s the window is still up with no ad
    // behind it, at 2.1 s the window is gone and the ad is on screen.
    RunFor(1.9);
    EXPECT_TRUE(AdWindowShown());
    EXPECT_FALSE(Showing());
    RunFor(0.2);
    EXPECT_FALSE(AdWindowShown());
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Count("Max_Interstitial_Showing"), 1u);
    EXPECT_EQ(Count("Request:Interstitial:Max:Default"), 1u);
    // The interval restarts when the ad is attempted at the end of the announcement, not when it
    // was requested; otherwise about 2.1 s would be on the clock here.
    EXPECT_LT(firebase->CurrentTime, 0.1f);

    RunFor(5.0);  // 5 s after the last attempt: too soon
    ads->ShowInterstitial();
    EXPECT_FALSE(AdWindowShown());
    // Longer than the announcement, so an ad that was merely delayed would have appeared by now.
    RunFor(2.5);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(Count("Max_Interstitial_Showing"), 1u);

    // 5.0 + 2.5 + 12.6 gives 20.1 s, plus the 0.1 s already on the clock. The refused request in
    // between did not restart the interval, or this one would be refused too.
    RunFor(12.6);  // 20 s after the last attempt
    ads->ShowInterstitial();
    EXPECT_TRUE(AdWindowShown());
    RunFor(2.1);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Count("Max_Interstitial_Showing"), 2u);
}

// One row of the pacing table: the player's stored kind, both intervals, the ads switch, the time
// already on the clock and whether an ad must appear.
struct PacingCase {
    const char* name;
    // 0 is paced by adFrequency and 1 by organicFrequency; the row with 2 shows that another value
    // is not held back by either.
    int organicUser;
    float adFrequency;
    float organicFrequency;
    bool serverAds;
    float sinceLastAttempt;
    bool shown;
};

class InterstitialPacingTest : public AdsTest, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(InterstitialPacingTest, ShowsOnlyOnceItsIntervalHasElapsed) {
    const PacingCase& c = GetParam();
    Start();
    // These are written after Start() so that the fetched remote values don't overwrite the row's
    // own.
    PlayerPrefs::SetInt("OrganicUser", c.organicUser);
    firebase->AdFrequency = c.adFrequency;
    firebase->OrganicAdFrwequency = c.organicFrequency;
    firebase->ServerAds = c.serverAds;
    firebase->CurrentTime = c.sinceLastAttempt;
    ads->ShowInterstitial();
    // The interval is judged at the request and not again after the announcement: the row starting
    // at 19 s reaches 21.1 s here, beyond its 20 s limit, and still must show nothing.
    RunFor(2.1);
    EXPECT_EQ(Showing(), c.shown);
    // Even a request that finds no ad restarts the interval; a refused one does not.
    if (c.shown)
        EXPECT_LT(firebase->CurrentTime, 0.2f);
    else
        EXPECT_GT(firebase->CurrentTime, c.sinceLastAttempt);
}

// Each refusal has a single cause. The switched-off row has zero intervals and 100 s on the clock,
// so only the switch can stop it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialPacingTest,
    ::testing::Values(PacingCase{"FrequencyZeroDisablesPacing", 0, 0.0f, 30.0f, true, 0.5f, true},
                      PacingCase{"PlayerWithinInterval", 0, 20.0f, 30.0f, true, 19.0f, false},
                      PacingCase{"PlayerAfterInterval", 0, 20.0f, 30.0f, true, 25.0f, true},
                      PacingCase{"OrganicWithinItsInterval", 1, 20.0f, 30.0f, true, 25.0f, false},
                      PacingCase{"OrganicAfterItsInterval", 1, 20.0f, 30.0f, true, 31.0f, true},
                      PacingCase{"UnknownOrganicValueIsUnpaced", 2, 20.0f, 30.0f, true, 0.5f, true},
                      PacingCase{"AdsSwitchedOff", 0, 0.0f, 0.0f, false, 100.0f, false}),
    [](const ::testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

TEST_F(AdsTest, TwoRequestsInsideTheAnnouncementShowOneWindowAndOneAd) {
    Start();
    // Pacing is off, so it can't be what rejects the second request; the pending announcement has
    // to absorb it.
    firebase->AdFrequency = 0.0f;
    ads->ShowInterstitial();
    ads->ShowInterstitial();
    EXPECT_EQ(engine->application().overlays().items().size(), 1u);
    RunFor(2.1);
    EXPECT_EQ(Count("Max_Interstitial_Showing"), 1u);
}

TEST_F(AdsTest, LoadFailuresBackOffTwoFourEightSixteenThirtyTwoThenSixtyFourSeconds) {
    // With no load latency, the gap between two failures is the back-off wait alone. This must
    // precede SetFill, which copies the defaults.
    network.defaults.latency = 0.0;
    SetFill(kInterstitial, 0.0);
    std::vector<double> failedAt;
    // Subscribed before Start() so that the very first failure is recorded too; the seven gaps
    // checked below need eight failures.
    Mediation().interstitialEvents.onAdLoadFailed.Add(
        [&](const std::string&, const kit::ads::AdError&) {
            failedAt.push_back(engine->time().time);
        });
    Start();
    // The waits add up to 190 s; the extra second absorbs frame rounding and is far too short for
    // another 64 s wait to end.
    RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1.0);
    ASSERT_GE(failedAt.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(failedAt[i + 1] - failedAt[i], expected[i], 0.05) << "wait " << i + 1;
    // The wait stops growing at 64 s, but the attempt count goes on rising with each failure.
    EXPECT_EQ(ads->retryAttempt, static_cast<int>(failedAt.size()));
}

TEST_F(AdsTest, BackOffWaitsInGameTimeAndALoadResetsTheCount) {
    SetFill(kInterstitial, 0.0);
    Start();
    EXPECT_EQ(ads->retryAttempt, 1);
    // A zero time scale stops game time while the engine keeps running for 10 s, five times the
    // first 2 s wait. A retry timed by real time would have raised the count.
    engine->SetTimeScale(0.0f);
    RunFor(10.0);
    EXPECT_EQ(ads->retryAttempt, 1);  // the clock stood still: no second attempt
    engine->SetTimeScale(1.0f);
    SetFill(kInterstitial, 1.0);
    // The network is already running, so the new fill is handed to it directly. The first wait
    // still has a little over a second left, and the load adds 0.1 s, which fits into the 2.5 s
    // below.
    kit::ads::AdNetwork::Of(*engine).SetUnit(kInterstitial, network.units[kInterstitial]);
    RunFor(2.5);
    EXPECT_EQ(ads->retryAttempt, 0);
    EXPECT_TRUE(Mediation().IsInterstitialReady(kInterstitial));
}

// ---- Rewarded videos --------------------------------------------------------------------------

TEST_F(AdsTest, ALoadedVideoPaysOnlyThroughTheCallersDelegate) {
    Start();
    int paid = 0;
    // Makes a wrong payment visible: if the reward code were paid as well as the delegate, the
    // coin balance below would be 500 instead of 0.
    Data_ZQ::AdType = 0;  // would pay 500 coins if the dispatcher ran
    ads->ShowRewardedAd([&] { ++paid; });
    EXPECT_EQ(Count("Max_Rewarded_Showing"), 1u);
    EXPECT_EQ(Count("Request:RewardedVideo:Max:Default"), 1u);
    RunFor(0.5);
    EXPECT_EQ(paid, 0);  // not before the end
    RunFor(1.0);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
    // Time enough for a late or repeated reward to show up, and for the 0.1 s reload to finish.
    RunFor(2.0);
    EXPECT_EQ(paid, 1);
    EXPECT_TRUE(Mediation().IsRewardedAdReady(kVideo));  // reloaded after it closed
}

TEST_F(AdsTest, WithoutAVideoTheInterstitialStandsInAndPaysThePendingCodeWhenItCloses) {
    SetFill(kVideo, 0.0);
    remote.values["ServerAds"] = false;  // interstitials are off, the stand-in still works
    Start();
    ASSERT_FALSE(firebase->ServerAds);
    // Puts the request well past its interval, so the refusal that follows comes from the ads
    // switch alone.
    firebase->CurrentTime = 100.0f;
    ads->ShowInterstitial();
    RunFor(2.5);
    EXPECT_FALSE(Showing());

    int delegateCalls = 0;
    Data_ZQ::AdType = 0;
    const float sinceLastAttempt = firebase->CurrentTime;
    ads->ShowRewardedAd([&] { ++delegateCalls; });
    EXPECT_TRUE(Showing());
    EXPECT_TRUE(ads->isInterAdRewarded);
    EXPECT_EQ(Count("Max_Rewarded_Inter_Showing"), 1u);
    EXPECT_EQ(Count("Request:Interstitial:Max:Default"), 1u);
    EXPECT_EQ(firebase->CurrentTime, sinceLastAttempt);  // not paced, the interval runs on
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 0);
    // The ad lasts 1 s, so it has closed by now. Payment went through the code in AdType, where 0
    // means 500 coins, and the caller's delegate was left out.
    RunFor(1.2);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 500);
    EXPECT_EQ(delegateCalls, 0);
    EXPECT_FALSE(ads->isInterAdRewarded);
    EXPECT_EQ(Count("RewardReceived:RewardedVideo:Admob:Get_500_Coins"), 1u);
}

TEST_F(AdsTest, TwoRewardRequestsInARowPayTheCodeWrittenLast) {
    SetFill(kVideo, 0.0);
    Start();
    // The code is read when the interstitial closes, not when it opens. The second call overwrites
    // it while the ad is still up, so a single payment is made, for code 22: 200 coins.
    AdRequests::ShowRewardedVideo(20);  // the interstitial stands in
    AdRequests::ShowRewardedVideo(22);  // nothing left to show, but the code is written
    RunFor(1.2);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 200);
    EXPECT_EQ(Count("RewardReceived:RewardedVideo:Admob:Gameplay_4x_Reward"), 1u);
    EXPECT_EQ(Count("RewardReceived:RewardedVideo:Admob:Gameplay_2x_Reward"), 0u);
}

TEST_F(AdsTest, WithNothingLoadedARewardRequestDoesNothing) {
    SetFill(kVideo, 0.0);
    SetFill(kInterstitial, 0.0);
    Start();
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    RunFor(3.0);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(ads->AdShowing);
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(Count("Max_Rewarded_Showing") + Count("Max_Rewarded_Inter_Showing"), 0u);
}

TEST_F(AdsTest, AVideoThatFailsToDisplayPaysNothingAndIsReloaded) {
    AdUnitConfig failing = network.defaults;
    // The unit still loads, since its fill comes from the defaults; only putting it on screen
    // fails. That separates this case from having no video at all.
    failing.displayFailure = 1.0;
    network.units[kVideo] = failing;
    Start();
    int paid = 0;
    ads->ShowRewardedAd([&] { ++paid; });
    RunFor(2.0);
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(Mediation().IsRewardedAdReady(kVideo));
}

// ---- App-open ads ---------------------------------------------------------------------------

TEST_F(AdsTest, AppOpenShowsOnReturnFromTheHomeScreenButNotFromTheGamesOwnAd) {
    Start();
    ads->ShowRewardedAd([] {});
    RunFor(1.5);
    ASSERT_FALSE(Showing());
    // The first pause and resume after the game's own ad are put down to that ad: they clear
    // AdShowing and show nothing. Only the second round counts as the player coming back.
    engine->SetApplicationPaused(true);  // the video took the screen
    engine->SetApplicationPaused(false);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(ads->AdShowing);

    engine->SetApplicationPaused(true);  // the player went to the home screen
    EXPECT_FALSE(Showing());
    engine->SetApplicationPaused(false);
    EXPECT_TRUE(Showing());
    // The event is recorded with the ad's revenue report, so a couple of frames are run before
    // counting it.
    StepFrames(2);
    EXPECT_EQ(Count("Max_AppOpen_Show"), 1u);
}

TEST_F(AdsTest, AppOpenStaysOffWhenItsSwitchIsOff) {
    // Has to be set before Start(), which passes the remote values on.
    remote.values["AppOpenKey"] = false;
    Start();
    engine->SetApplicationPaused(true);
    engine->SetApplicationPaused(false);
    EXPECT_FALSE(Showing());
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndTheFirstKeepsServing) {
    Start();
    GameObject* copy = Create("SecondAdsManager");
    copy->AddComponent<MaxSDK_Handler>();
    // Lets the frames pass in which the duplicate's object is destroyed. Instance must still point
    // to the first manager, because AdRequests below relies on it.
    StepFrames(2);
    EXPECT_EQ(MaxSDK_Handler::Instance.Get(), ads);
    EXPECT_EQ(engine->Find("SecondAdsManager"), nullptr);
    firebase->CurrentTime = 100.0f;
    AdRequests::ShowInterstitial();
    RunFor(2.1);
    EXPECT_TRUE(Showing());
}

// ---- Banners ------------------------------------------------------------------------------

class BannerTest : public AdsTest {
  protected:
    // A view that was not created, or has been destroyed, counts as not visible, so tests needn't
    // check for null first.
    bool Visible(const std::shared_ptr<kit::ads::BannerView>& view) {
        return view && view->visible();
    }
    bool MaxBannerVisible() {
        // The state is null when the mediation SDK holds no such banner, which also reads as not
        // visible.
        auto state = Mediation().BannerState(kMaxBanner);
        return state && state->visible;
    }
    bool MaxRectangleVisible() {
        auto state = Mediation().MRecState(kMaxRectangle);
        return state && state->visible;
    }
};

TEST_F(BannerTest, BothSmallBannersFailingAcrossTheirUnitsFallBackToTheMediationBanner) {
    // Both sides have to run out of units: the mediation banner replaces the pair, not a single
    // side.
    for (const char* unit : {"left-1", "left-2", "right-1", "right-2"})
        SetFill(unit, 0.0);
    Start();
    EXPECT_TRUE(ads->banner1Failed);
    EXPECT_TRUE(ads->banner2Failed);
    // The index and the view disagree on purpose here: the index has wrapped from 1 to 0, while
    // the view is still that of the last failed attempt.
    EXPECT_EQ(ads->SmallBanner_L1_Index, 0);  // back to the first unit for the next load
    ASSERT_TRUE(ads->SmallBanner_L1);
    EXPECT_EQ(ads->SmallBanner_L1->adUnitId(), "left-2");  // the last one tried
    EXPECT_EQ(MaxSDK_Handler::smallBannerleftStatus, LoadingStatus::NoInventory);
    // Failure alone only sets the flags; the choice between the two kinds of banner is made when a
    // screen asks for one.
    EXPECT_FALSE(MaxBannerVisible());

    ads->showingBanner();
    EXPECT_TRUE(MaxBannerVisible());
    EXPECT_TRUE(ads->maxBannerAD);
    EXPECT_FALSE(ads->admobBannerAD);
    EXPECT_FALSE(Visible(ads->SmallBanner_L1));
    EXPECT_FALSE(Visible(ads->SmallBanner_R2));
}

TEST_F(BannerTest, OnlyTheLeftFailingKeepsTheSmallBanners) {
    SetFill("left-1", 0.0);
    SetFill("left-2", 0.0);
    Start();
    EXPECT_TRUE(ads->banner1Failed);
    EXPECT_FALSE(ads->banner2Failed);
    EXPECT_TRUE(MaxSDK_Handler::Admob_IsSecondBannerReady());
    ads->showingBanner();
    // One working side is enough to stay with the small banners, even though the left place
    // remains empty.
    EXPECT_TRUE(ads->admobBannerAD);
    EXPECT_FALSE(MaxBannerVisible());
    EXPECT_TRUE(Visible(ads->SmallBanner_R2));
}

TEST_F(BannerTest, AFailedFirstUnitIsFollowedByTheNextOne) {
    SetFill("left-1", 0.0);
    Start();
    EXPECT_FALSE(ads->banner1Failed);
    // Index 1 is the second entry, left-2. The failed flag stays clear because it is raised only
    // after the last unit has failed.
    EXPECT_EQ(ads->SmallBanner_L1_Index, 1);
    EXPECT_EQ(ads->SmallBanner_L1->adUnitId(), "left-2");
    EXPECT_TRUE(MaxSDK_Handler::Admob_IsSmallFirstBannerReady());
    EXPECT_EQ(MaxSDK_Handler::smallBannerleftStatus, LoadingStatus::Loaded);
}

TEST_F(BannerTest, TheRectangleTakesTheLeftBannersPlaceAndGivesItBack) {
    Start();
    ads->showingBanner();
    ASSERT_TRUE(Visible(ads->SmallBanner_L1));
    ASSERT_TRUE(Visible(ads->SmallBanner_R2));
    EXPECT_FALSE(Visible(ads->MediumBannerView));

    AdRequests::ShowRectBanner();
    EXPECT_TRUE(ads->mediumBannerShow);
    EXPECT_TRUE(Visible(ads->MediumBannerView));
    EXPECT_FALSE(MaxRectangleVisible());
    EXPECT_FALSE(Visible(ads->SmallBanner_L1));
    // Only the left banner gives way to the rectangle; the right one stays up throughout.
    EXPECT_TRUE(Visible(ads->SmallBanner_R2));
    ads->showingBanner();  // a screen asking for the banner meanwhile keeps the left away
    EXPECT_FALSE(Visible(ads->SmallBanner_L1));

    // Hiding the rectangle brings the left banner back by itself, without another showingBanner()
    // call.
    AdRequests::HideRectBanner();
    EXPECT_FALSE(Visible(ads->MediumBannerView));
    EXPECT_TRUE(Visible(ads->SmallBanner_L1));
    EXPECT_TRUE(Visible(ads->SmallBanner_R2));
}

TEST_F(BannerTest, AFailedRectangleUsesTheMediationRectangle) {
    SetFill("rect-1", 0.0);
    SetFill("rect-2", 0.0);
    Start();
    EXPECT_TRUE(ads->bigBannerFailed);
    EXPECT_EQ(ads->MedianBanner_index, 0);
    EXPECT_FALSE(MaxRectangleVisible());  // not shown until asked for
    // bigBannerFailed sends this call to the mediation rectangle, and the matching hide call must
    // reach the same one.
    ads->showingMRECBanner();
    EXPECT_TRUE(MaxRectangleVisible());
    EXPECT_FALSE(Visible(ads->MediumBannerView));
    ads->hidingMRECBanner();
    EXPECT_FALSE(MaxRectangleVisible());
}

TEST_F(BannerTest, WithAdsOffShowingDoesNothingButHidingStillHides) {
    Start();
    ads->showingBanner();
    ASSERT_TRUE(Visible(ads->SmallBanner_R2));
    // Switched off while banners are on screen. Show requests are ignored from here on, but hiding
    // must still work or the visible banners would be stuck.
    firebase->ServerAds = false;
    ads->showingMRECBanner();
    EXPECT_FALSE(Visible(ads->MediumBannerView));
    EXPECT_FALSE(ads->mediumBannerShow);
    ads->hidingBanner();
    EXPECT_FALSE(Visible(ads->SmallBanner_L1));
    EXPECT_FALSE(Visible(ads->SmallBanner_R2));
    ads->showingBanner();
    EXPECT_FALSE(Visible(ads->SmallBanner_R2));
}

TEST_F(BannerTest, WithoutNetworkNoViewIsCreated) {
    // Set before Start(), since the check is that start-up creates no views, not that existing
    // ones go away.
    network.online = false;
    Start();
    EXPECT_FALSE(ads->SmallBanner_L1);
    EXPECT_FALSE(ads->SmallBanner_R2);
    EXPECT_FALSE(ads->MediumBannerView);
    EXPECT_TRUE(kit::ads::BannerSdk::Of(*engine).LiveViews().empty());
}

TEST_F(BannerTest, DestroyAllBannersRemovesEveryView) {
    Start();
    ads->DestroyAllBanners();
    EXPECT_FALSE(ads->SmallBanner_L1);
    EXPECT_FALSE(ads->MediumBannerView);
    EXPECT_TRUE(kit::ads::BannerSdk::Of(*engine).LiveViews().empty());
    // The mediation banners are removed as well, not just hidden: a hidden one would still have a
    // state.
    EXPECT_FALSE(Mediation().BannerState(kMaxBanner));
    EXPECT_FALSE(Mediation().MRecState(kMaxRectangle));
}

// ---- Revenue reports ------------------------------------------------------------------------

struct HalvingCase {
    const char* network;
    // The value expected in the report when 0.02 is passed in: 0.01 if halved, 0.02 if untouched.
    double reported;
};

TEST_F(AdsTest, ImpressionValueIsHalvedForTheExactAdMobNamesOnly) {
    Start();
    // The match is exact and case-sensitive, and the name with a trailing space is one of the
    // accepted spellings, so trimming the list in the code would change the reported revenue.
    const HalvingCase cases[] = {{"Google AdMob", 0.01}, {"Google AdMob ", 0.01},
                                 {"AdMob", 0.01},        {"google admob", 0.02},
                                 {"ADMOB", 0.02},        {"SimNetwork", 0.02}};
    firebase->isFirebaseInitialized = false;  // revenue goes out whether or not
    for (const HalvingCase& c : cases) {
        SCOPED_TRACE(c.network);
        Sink().ClearRecorded();
        ads->FirebaseOnAdRevenuePaidEvent("unit-7",
                                          kit::ads::AdInfo{"unit-7", "INTER", c.network, "", 0.02});
        ASSERT_EQ(Count("impressionCall"), 1u);
        const auto impressions = Sink().EventsNamed("ad_impression");
        ASSERT_EQ(impressions.size(), 1u);
        const auto& fields = impressions[0].fields;
        std::vector<std::string> keys;
        for (const auto& [key, value] : fields.items())
            keys.push_back(key);
        // ElementsAre checks the order too. The fields must come out as they were inserted;
        // alphabetical order would put ad_format first.
        EXPECT_THAT(keys, ElementsAre("ad_platform", "ad_source", "ad_unit_name", "ad_format",
                                      "value", "currency"));
        EXPECT_EQ(fields["ad_platform"], "AppLovin");
        EXPECT_EQ(fields["ad_source"], c.network);
        EXPECT_EQ(fields["ad_unit_name"], "unit-7");
        EXPECT_EQ(fields["ad_format"], "INTER");
        EXPECT_DOUBLE_EQ(fields["value"].get<double>(), c.reported);
        EXPECT_EQ(fields["currency"], "USD");
    }
}

TEST_F(AdsTest, MediationRevenueIsReportedByItsFormatsRow) {
    Start();
    using Handler = void (MaxSDK_Handler::*)(const std::string&, const kit::ads::AdInfo&);
    // Pairs a format's handler with the counter it must raise and the values it must report.
    // Member pointers let one loop drive all the formats.
    struct Row {
        Handler handler;
        int MaxSDK_Handler::*counter;
        int adType;
        const char* gameAnalytics;
        const char* event;
    };
    const Row rows[] = {
        {&MaxSDK_Handler::onBannerAdRevenuePaidEventSolarSDK, &MaxSDK_Handler::banner_imppCount, 5,
         "Show:Banner:Applovin:Default", "Max_Banner_Show"},
        {&MaxSDK_Handler::OnRewardedAdRevenuePaidEventSolarSDK, &MaxSDK_Handler::rewarded_imppCount,
         1, "Show:RewardedVideo:Applovin:Default", "Max_Rewarded_Show"},
        {&MaxSDK_Handler::OnAppOpenRevenuePaidEventSolarSDK, &MaxSDK_Handler::appOpen_imppCount, 0,
         "Show:OfferWall:Applovin:Default", "Max_AppOpen_Show"},
        {&MaxSDK_Handler::onInterstitialRevenuePaidEventSolarSDK,
         &MaxSDK_Handler::interstitial_imppCount, 3, "Show:Interstitial:Applovin:Default",
         "Max_Interstitial_Show"},
        {&MaxSDK_Handler::onMediumRectangleRevenuePaidEventSolarSDK,
         &MaxSDK_Handler::MREC_imppCount, 10, "Show:Video:Applovin:Default", "Max_Mrec_Show"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        Sink().ClearRecorded();
        // Compared with the earlier value because the counters belong to the manager and
        // ClearRecorded() doesn't reset them.
        const int before = ads->*row.counter;
        (ads->*row.handler)("unit-3", kit::ads::AdInfo{"unit-3", "X", "SomeNet", "", 0.004});
        EXPECT_EQ(ads->*row.counter, before + 1);
        const auto impressions = Sink().EventsNamed("impression");
        ASSERT_EQ(impressions.size(), 1u);
        const auto& fields = impressions[0].fields;
        EXPECT_EQ(fields["adPlatform"], "SomeNet");
        EXPECT_EQ(fields["mediationPlatform"], "MAX");
        EXPECT_EQ(fields["adUnitId"], "unit-3");
        EXPECT_EQ(fields["adType"], row.adType);
        // Revenue for one impression times a thousand: 0.004 becomes 4.0. The ad type comes from
        // the handler called, as every row passes the same format text "X".
        EXPECT_DOUBLE_EQ(fields["ecpm"].get<double>(), 4.0);
        EXPECT_EQ(Count(row.gameAnalytics), 1u);
        EXPECT_EQ(Count(row.event), 1u);
    }
}

TEST_F(AdsTest, BannerSdkImpressionsReportTheirMicroUnitsAsECpm) {
    Start();
    Sink().ClearRecorded();
    // The value is in millionths: 2500 is 0.0025 per impression, or 2.5 per thousand.
    ads->admobSolarSDKEvent("left-1", kit::ads::AdValue{2500});
    ads->BigBannerAdmobSolarSDKEvent("rect-1", kit::ads::AdValue{2500});
    const auto impressions = Sink().EventsNamed("impression");
    ASSERT_EQ(impressions.size(), 2u);
    for (const auto& impression : impressions) {
        EXPECT_DOUBLE_EQ(impression.fields["ecpm"].get<double>(), 2.5);
        EXPECT_EQ(impression.fields["adPlatform"], "AdMob");
        EXPECT_EQ(impression.fields["mediationPlatform"], "Google");
    }
    EXPECT_EQ(impressions[0].fields["adType"], 5);
    EXPECT_EQ(impressions[1].fields["adType"], 10);
    // The small banner's events carry the unit id, while the rectangle's use fixed names.
    EXPECT_EQ(Count("Show:Banner:Admob:left-1"), 1u);
    EXPECT_EQ(Count("Admob_Banner_Show_left-1"), 1u);
    EXPECT_EQ(Count("Show:Banner:Admob:Default"), 1u);
    EXPECT_EQ(Count("Admob_MREC_Show"), 1u);
    // Exactly 1 also shows that loading the banners in Start() counted no impression.
    EXPECT_EQ(ads->banner_imppCount, 1);
    EXPECT_EQ(ads->MREC_imppCount, 1);
}

TEST_F(AdsTest, AShownSmallBannerReportsItsImpressionUnderItsCurrentUnit) {
    // Moves the right side on to its second unit, so the report must name right-2, the unit in
    // use, and not the first in the list.
    SetFill("right-1", 0.0);
    Start();
    Sink().ClearRecorded();
    ads->showingBanner();
    StepFrames(2);
    EXPECT_EQ(Count("Admob_Banner_Show_left-1"), 1u);
    EXPECT_EQ(Count("Admob_Banner_Show_right-2"), 1u);
}

}  // namespace
}  // namespace citydrive
