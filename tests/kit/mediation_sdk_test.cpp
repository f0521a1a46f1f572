/*
 * Runs the ad SDK against a simulated network whose fill, latency and failures the tests choose,
 * and checks what the game is told and when. The network is configured first and the SDK is
 * initialised next; a load is then answered after the unit's latency, and a show uses up the
 * loaded ad and puts up an overlay. Each stage is reported through events, which the tests collect
 * into lists so that order and number both count. Tests run the engine just past a latency or an
 * ad's length before they expect the result.
 */
#include "kit/ads/AdNetwork.h"
#include "kit/ads/MediationSdk.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <optional>
#include <thread>

namespace engine::testing {
namespace ads = ::kit::ads;
namespace services = ::kit::services;
namespace {

using ads::AdErrorCode;
using ads::AdInfo;
using ads::AdNetwork;
using ads::AdNetworkConfig;
using ads::AdUnitConfig;
using ads::MediationSdk;
using services::CallbackThread;
using ::testing::ElementsAre;

class Listener : public Behaviour {};

// The common test unit. `fill` runs from 0, where no load succeeds, to 1, where each one does. The
// waits in the tests are built on these numbers: 1.1 seconds passes the latency of 1, and 6
// seconds passes the ad's length of 5, so changing them here means changing the waits too.
AdUnitConfig Unit(double fill, CallbackThread thread = CallbackThread::Main) {
    AdUnitConfig unit;
    unit.fill = fill;
    unit.latency = 1.0;
    unit.revenue = 0.02;
    unit.network = "TestNet";
    unit.duration = 5.0;
    unit.callbacks = thread;
    return unit;
}

class MediationTest : public EngineFixture {
  protected:
    void SetUp() override {
        AdNetworkConfig config;
        config.initLatency = 0.5;
        config.initCallbacks = CallbackThread::Main;
        // Units without settings of their own use these defaults, so a test may load a name such
        // as "rv" without calling SetUnit.
        config.defaults = Unit(1.0);
        network().Configure(config);
    }
    AdNetwork& network() { return AdNetwork::Of(*engine); }
    MediationSdk& sdk() { return MediationSdk::Of(*engine); }
    Overlays& overlays() { return engine->application().overlays(); }

    // Brings the SDK up and pins down its timing: with a latency of 0.5 there is no answer after
    // 0.4 seconds and exactly one after 0.6. Tests call it before any load that is meant to
    // succeed.
    void Initialize() {
        int initialized = 0;
        sdk().onSdkInitialized.Add([&](const ads::SdkConfiguration& c) {
            initialized += c.isSuccessfullyInitialized ? 1 : 0;
        });
        sdk().InitializeSdk();
        RunFor(0.4);
        ASSERT_EQ(initialized, 0) << "the SDK answers after its latency";
        RunFor(0.2);
        ASSERT_EQ(initialized, 1);
        ASSERT_TRUE(sdk().IsInitialized());
    }

    // Every rewarded callback as a word, in the order they came.
    void RecordRewarded() {
        // Call this once in a test: the handlers are added, not replaced, so a second call would
        // write each word twice.
        ads::RewardedAdEvents& e = sdk().rewardedEvents;
        e.onAdLoaded.Add([&](const std::string&, const AdInfo&) { journal.push_back("loaded"); });
        e.onAdLoadFailed.Add([&](const std::string&, const ads::AdError& error) {
            // Failures carry their code, so the journal tells one reason from another.
            journal.push_back("loadFailed " + std::to_string(error.code));
        });
        e.onAdDisplayed.Add(
            [&](const std::string&, const AdInfo&) { journal.push_back("displayed"); });
        e.onAdDisplayFailed.Add([&](const std::string&, const ads::AdError& error, const AdInfo&) {
            journal.push_back("displayFailed " + std::to_string(error.code));
        });
        e.onAdRevenuePaid.Add([&](const std::string&, const AdInfo& info) {
            journal.push_back("revenue");
            // The info is kept from the revenue event, which the show test uses to check
            // placement, network and amount.
            lastInfo = info;
        });
        e.onAdReceivedReward.Add([&](const std::string&, const ads::Reward&, const AdInfo&) {
            journal.push_back("reward");
        });
        e.onAdHidden.Add([&](const std::string&, const AdInfo&) { journal.push_back("hidden"); });
    }

    // Leaves one ad ready to show. The unit must fill, and the SDK must already be initialised.
    void LoadRewarded(const std::string& unit) {
        sdk().LoadRewardedAd(unit);
        RunFor(1.1);
        ASSERT_TRUE(sdk().IsRewardedAdReady(unit));
    }

    std::vector<std::string> journal;
    std::optional<AdInfo> lastInfo;
};

TEST_F(MediationTest, ALoadThatFailsSucceedsWhenRetriedOnceTheUnitFills) {
    Initialize();
    // With a fill of 0 the answer is an error with code 204, and it comes after the latency, just
    // as a success would.
    network().SetUnit("inter", Unit(0.0));
    std::vector<std::string> got;
    sdk().interstitialEvents.onAdLoadFailed.Add(
        [&](const std::string& unit, const ads::AdError& e) {
            got.push_back(unit + " failed " + std::to_string(e.code));
        });
    sdk().interstitialEvents.onAdLoaded.Add(
        [&](const std::string& unit, const AdInfo&) { got.push_back(unit + " loaded"); });

    sdk().LoadInterstitial("inter");
    RunFor(0.9);
    EXPECT_TRUE(got.empty()) << "no answer before the unit's latency";
    RunFor(0.2);
    EXPECT_THAT(got, ElementsAre("inter failed 204"));
    EXPECT_FALSE(sdk().IsInterstitialReady("inter"));

    // Only the unit's fill changes; the earlier failure must not stand in the way of a new request
    // for the same unit.
    network().SetUnit("inter", Unit(1.0));
    sdk().LoadInterstitial("inter");
    RunFor(1.1);
    EXPECT_THAT(got, ElementsAre("inter failed 204", "inter loaded"));
    EXPECT_TRUE(sdk().IsInterstitialReady("inter"));
}

TEST_F(MediationTest, LoadsBeforeInitialisationAndWhileOfflineFail) {
    std::vector<int> codes;
    sdk().interstitialEvents.onAdLoadFailed.Add(
        [&](const std::string&, const ads::AdError& e) { codes.push_back(e.code); });
    // The refusal before initialisation arrives within one frame, without waiting for the unit's
    // latency.
    sdk().LoadInterstitial("inter");
    StepFrame();
    Initialize();
    // The network goes offline only after the SDK is up, so the second failure has a different
    // cause and code.
    network().SetOnline(false);
    sdk().LoadInterstitial("inter");
    RunFor(1.1);
    EXPECT_THAT(codes, ElementsAre(AdErrorCode::NotInitialized, AdErrorCode::NoNetwork));
}

// One way a rewarded show can go: what the unit and the window are like, when the player closes
// the ad, and the events that must follow, in order.
struct RewardCase {
    const char* name;
    bool unitPays;
    bool windowed;
    std::optional<double> closeAfter;  // seconds after the show; none: never pressed
    std::vector<std::string> expected;
};

class RewardedShowTest : public MediationTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedShowTest, EarnsItsRewardOnlyWhenWatchedToTheEnd) {
    const RewardCase c = GetParam();
    engine->application().windowed = c.windowed;
    AdUnitConfig unit = Unit(1.0);
    unit.reward = c.unitPays;
    network().SetUnit("rv", unit);
    Initialize();
    RecordRewarded();
    LoadRewarded("rv");

    sdk().ShowRewardedAd("rv", "Shop");
    EXPECT_FALSE(sdk().IsRewardedAdReady("rv")) << "a loaded ad is good for one show";
    // The overlay is remembered by id and looked up again each time; the lookup gives null once it
    // has closed, so no pointer to it is kept.
    const uint64_t overlay = sdk().shownOverlayId();
    ASSERT_NE(overlays().Get(overlay), nullptr);
    if (c.closeAfter) {
        // The ad lasts 5 seconds, so closing after 1 or 2 is early and loses the reward, while
        // closing after 7 comes when it is already earned.
        RunFor(*c.closeAfter);
        overlays().RequestClose(overlay);
    }
    RunFor(20.0);
    EXPECT_EQ(journal, c.expected);
    // The overlay is still up in just one situation: there is a window and nobody closed it.
    // Without a window the ad closes itself at its end.
    EXPECT_EQ(overlays().Get(overlay) != nullptr, c.windowed && !c.closeAfter)
        << "with a window the ad waits for its close button";
    // Each case expects revenue, so the info must have been recorded even where no reward is
    // given.
    ASSERT_TRUE(lastInfo);
    EXPECT_EQ(lastInfo->placement, "Shop");
    EXPECT_EQ(lastInfo->networkName, "TestNet");
    EXPECT_DOUBLE_EQ(lastInfo->revenue, 0.02);
    EXPECT_EQ(lastInfo->adFormat, "REWARDED");
}

// Revenue follows the display in each case, however the show ends. The reward needs both a paying
// unit and a full watch, and "hidden" needs the overlay to close. The case names become part of
// the test names, so they must stay unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shows, RewardedShowTest,
    ::testing::Values(
        RewardCase{"WatchedHeadless",
                   true,
                   false,
                   std::nullopt,
                   {"loaded", "displayed", "revenue", "reward", "hidden"}},
        RewardCase{"ClosedEarly", true, false, 2.0, {"loaded", "displayed", "revenue", "hidden"}},
        RewardCase{"UnitPaysNothing",
                   false,
                   false,
                   std::nullopt,
                   {"loaded", "displayed", "revenue", "hidden"}},
        RewardCase{"WindowedWaitsForClose",
                   true,
                   true,
                   std::nullopt,
                   {"loaded", "displayed", "revenue", "reward"}},
        RewardCase{"WindowedClosedAfterTheEnd",
                   true,
                   true,
                   7.0,
                   {"loaded", "displayed", "revenue", "reward", "hidden"}},
        RewardCase{
            "WindowedClosedEarly", true, true, 1.0, {"loaded", "displayed", "revenue", "hidden"}}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return info.param.name; });

TEST_F(MediationTest, EveryShowEarnsExactlyOneReward) {
    Initialize();
    RecordRewarded();
    // The handlers are registered once, before the loop, so three rewards mean one for each show.
    // Running 30 seconds lets an ad of 5 seconds finish before the next load.
    for (int show = 0; show < 3; ++show) {
        LoadRewarded("rv");
        sdk().ShowRewardedAd("rv");
        RunFor(30.0);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "reward"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hidden"), 3);
}

TEST_F(MediationTest, TheOverlayCountsTheAdsTimeDownInRealTime) {
    Initialize();
    LoadRewarded("rv");
    engine->SetTimeScale(0.0f);  // a paused game does not stop the ad's clock
    sdk().ShowRewardedAd("rv");
    const uint64_t id = sdk().shownOverlayId();
    RunFor(2.0);
    ASSERT_NE(overlays().Get(id), nullptr);
    // Of the ad's 5 seconds 2 have passed, which leaves 3; another 3.1 then takes it past the end,
    // and the overlay goes without a request to close it.
    EXPECT_NEAR(overlays().Get(id)->secondsLeft, 3.0, 0.05);
    EXPECT_EQ(overlays().Get(id)->title, "Rewarded video");
    RunFor(3.1);
    EXPECT_EQ(overlays().Get(id), nullptr);
    EXPECT_FALSE(sdk().IsShowingFullscreenAd());
}

TEST_F(MediationTest, ShowsThatCannotHappenReportADisplayFailure) {
    AdUnitConfig failing = Unit(1.0);
    // A display failure of 1 lets the ad load but makes its show fail.
    failing.displayFailure = 1.0;
    network().SetUnit("broken", failing);
    Initialize();
    RecordRewarded();

    sdk().ShowRewardedAd("rv");  // nothing loaded
    StepFrame();
    LoadRewarded("broken");
    sdk().ShowRewardedAd("broken");
    // An id of 0 means that no overlay is up; a failed show must not leave one behind.
    EXPECT_EQ(sdk().shownOverlayId(), 0u);
    RunFor(10.0);
    LoadRewarded("rv");
    sdk().ShowRewardedAd("rv");
    // The journal holds rewarded events only, so this request is judged by what it must not
    // disturb: the rewarded ad still runs through to its reward and close.
    sdk().ShowInterstitial("inter");  // another full-screen ad is up
    RunFor(10.0);
    EXPECT_THAT(journal,
                ElementsAre("displayFailed " + std::to_string(AdErrorCode::NotReady), "loaded",
                            "displayFailed " + std::to_string(AdErrorCode::DisplayFailed), "loaded",
                            "displayed", "revenue", "reward", "hidden"));
}

// ---- Threads and owners --------------------------------------------------------------------

class DeliveryTest : public MediationTest, public ::testing::WithParamInterface<CallbackThread> {};

// Runs once with the network answering on the main thread and once on a worker. In both, handlers
// must run on the thread that steps the engine, and a handler whose owner is destroyed or which
// was removed must stay silent.
TEST_P(DeliveryTest, CallbacksRunOnTheMainThreadAndNeverForADestroyedOwner) {
    network().SetUnit("inter", Unit(1.0, GetParam()));
    Initialize();
    auto* kept = Create("Kept")->AddComponent<Listener>();
    auto* doomed = Create("Doomed")->AddComponent<Listener>();
    std::vector<std::thread::id> threads;
    int doomedCalls = 0, removedCalls = 0;
    ads::FullscreenAdEvents& events = sdk().interstitialEvents;
    // The same handler sits on four events, and one load followed by one show raises each of them
    // once, hence four thread ids.
    for (auto* event :
         {&events.onAdLoaded, &events.onAdDisplayed, &events.onAdRevenuePaid, &events.onAdHidden})
        event->Add(*kept, [&](const std::string&, const AdInfo&) {
            threads.push_back(std::this_thread::get_id());
        });
    events.onAdLoaded.Add(*doomed, [&](const std::string&, const AdInfo&) { ++doomedCalls; });
    const auto removed =
        events.onAdLoaded.Add([&](const std::string&, const AdInfo&) { ++removedCalls; });

    sdk().LoadInterstitial("inter");
    // The load is still on its way here, with a latency of 1 second. The owner and the other
    // handler were there when it was asked for but are gone before the answer arrives, which is
    // the moment that matters.
    engine->Destroy(&doomed->gameObject());
    events.onAdLoaded.Remove(removed);
    RunFor(1.1);
    sdk().ShowInterstitial("inter");
    RunFor(6.0);

    EXPECT_EQ(threads.size(), 4u);
    for (std::thread::id id : threads)
        EXPECT_EQ(id, std::this_thread::get_id()) << "game code ran off the main thread";
    EXPECT_EQ(doomedCalls, 0);
    EXPECT_EQ(removedCalls, 0);
    if (GetParam() == CallbackThread::Worker) {
        // A default-constructed id stands for no thread at all. Without this check the worker case
        // could pass even if no worker had ever run.
        EXPECT_NE(network().scheduler().workerThreadId(), std::thread::id())
            << "the deliveries should have come from the worker";
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, DeliveryTest,
                         ::testing::Values(CallbackThread::Main, CallbackThread::Worker),
                         [](const ::testing::TestParamInfo<CallbackThread>& info) {
                             return std::string(services::CallbackThreadName(info.param));
                         });

// ---- Seeded fills ---------------------------------------------------------------------------

class SeedTest : public MediationTest {
  protected:
    // The fills of `count` loads of `unit`, with loads of `noise` in between.
    std::string Fills(uint32_t seed, const std::string& unit, const std::string& noise = {}) {
        // A fill of 0.5 makes both outcomes possible, and a latency of 0 lets the two frames in
        // the loop be enough for an answer. Configuring again with the same seed has to start the
        // unit's sequence of fills over, which the repeated calls rely on.
        AdNetworkConfig config;
        config.seed = seed;
        config.initCallbacks = CallbackThread::Main;
        config.defaults = Unit(0.5);
        config.defaults.latency = 0.0;
        network().Configure(config);
        // The SDK lives as long as the engine, so only the first call in a test has to initialise
        // it.
        if (!sdk().IsInitialized())
            Initialize();
        std::string fills;
        // Each answer for the unit adds one digit, 1 for a fill and 0 for none, so 40 loads give
        // 40 digits.
        auto loaded = sdk().interstitialEvents.onAdLoaded.Add(
            [&](const std::string& u, const AdInfo&) { fills += u == unit ? "1" : ""; });
        auto failed = sdk().interstitialEvents.onAdLoadFailed.Add(
            [&](const std::string& u, const ads::AdError&) { fills += u == unit ? "0" : ""; });
        for (int i = 0; i < 40; ++i) {
            sdk().LoadInterstitial(unit);
            if (!noise.empty())
                sdk().LoadRewardedAd(noise);
            StepFrames(2);
            // A loaded ad is shown and run to its end, so that the next pass asks for a new one
            // and no other full-screen ad is in the way.
            if (sdk().IsInterstitialReady(unit)) {
                sdk().ShowInterstitial(unit);
                RunFor(6.0);
            }
            if (!noise.empty() && sdk().IsRewardedAdReady(noise)) {
                sdk().ShowRewardedAd(noise);
                RunFor(6.0);
            }
        }
        // Both handlers write to the local string by reference, so they have to be removed before
        // the function returns; a later call would otherwise run them on a string that is gone.
        sdk().interstitialEvents.onAdLoaded.Remove(loaded);
        sdk().interstitialEvents.onAdLoadFailed.Remove(failed);
        return fills;
    }
};

TEST_F(SeedTest, TheSameSeedGivesTheSameFillsWhateverElseIsAskedFor) {
    const std::string first = Fills(1234, "inter");
    ASSERT_EQ(first.size(), 40u);
    // Both digits must occur, because a sequence of only ones or only zeros would make the
    // comparisons below prove nothing.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_EQ(Fills(1234, "inter"), first);
    EXPECT_EQ(Fills(1234, "inter", "other unit"), first)
        << "another unit's requests must not shift this unit's fills";
    EXPECT_NE(Fills(99, "inter"), first);
}

// ---- Banners and rectangles -------------------------------------------------------------

TEST_F(MediationTest, AViewPaysOneImpressionPerLoadedAdOnceVisible) {
    Initialize();
    std::vector<std::string> got;
    sdk().bannerEvents.onAdLoaded.Add([&](const std::string& u, const AdInfo& i) {
        got.push_back("loaded " + u + " " + i.adFormat);
    });
    sdk().bannerEvents.onAdRevenuePaid.Add([&](const std::string& u, const AdInfo& i) {
        got.push_back("revenue " + u + " " + i.placement);
    });
    // Rectangles report through events of their own, so the "mrec" entry cannot come from the
    // banner handlers.
    sdk().mrecEvents.onAdRevenuePaid.Add(
        [&](const std::string& u, const AdInfo&) { got.push_back("mrec revenue " + u); });

    // Creating a view is enough to make it load; no load is asked for anywhere in this test.
    sdk().CreateBanner("banner", ads::AdViewPosition::BottomCenter);
    sdk().SetBannerPlacement("banner", "Menu");
    // Hidden before its ad arrives, the banner still loads but earns nothing, while the visible
    // rectangle earns as soon as it is loaded.
    sdk().HideBanner("banner");
    sdk().CreateMRec("mrec", ads::AdViewPosition::Centered);  // stays visible
    RunFor(1.1);
    EXPECT_THAT(got, ElementsAre("loaded banner BANNER", "mrec revenue mrec"));
    sdk().ShowBanner("banner");
    StepFrame();
    // Hiding and showing again brings back the same loaded ad, which has already paid, so the list
    // must still hold a single banner revenue.
    sdk().HideBanner("banner");
    sdk().ShowBanner("banner");
    RunFor(1.0);
    EXPECT_THAT(got,
                ElementsAre("loaded banner BANNER", "mrec revenue mrec", "revenue banner Menu"));
    ASSERT_TRUE(sdk().BannerState("banner"));
    EXPECT_TRUE(sdk().BannerState("banner")->visible);
    sdk().DestroyBanner("banner");
    // The state is an optional that is empty once the banner is destroyed.
    EXPECT_FALSE(sdk().BannerState("banner"));
}

TEST_F(MediationTest, AViewThatFindsNoAdKeepsTrying) {
    network().SetUnit("banner", Unit(0.0));
    Initialize();
    int failed = 0, loaded = 0;
    sdk().bannerEvents.onAdLoadFailed.Add(
        [&](const std::string&, const ads::AdError&) { ++failed; });
    sdk().bannerEvents.onAdLoaded.Add([&](const std::string&, const AdInfo&) { ++loaded; });
    sdk().CreateBanner("banner", ads::AdViewPosition::TopCenter);
    RunFor(1.1);
    EXPECT_EQ(failed, 1);
    // Nothing asks for a load after this, so the later success comes from the view's own retry; 31
    // seconds covers both the wait and the new load.
    network().SetUnit("banner", Unit(1.0));
    RunFor(31.0);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(sdk().BannerState("banner")->loaded);
}

}  // namespace
}  // namespace engine::testing
