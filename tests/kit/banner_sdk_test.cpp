/*
 * Tests banner views, a mediation rectangle and the consent form on top of one configurable ad
 * network. The network is first given its outcomes, its delays and a worker thread for its
 * answers; the tests then make requests, let time pass with RunFor and check what came back.
 * Configuring comes first because the delays decide how long each test must run.
 */
#include "kit/ads/AdNetwork.h"
#include "kit/ads/BannerSdk.h"
#include "kit/ads/ConsentService.h"
#include "kit/ads/MediationSdk.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <thread>

namespace engine::testing {
namespace ads = ::kit::ads;
namespace services = ::kit::services;
namespace {

using ads::AdNetwork;
using ads::AdNetworkConfig;
using ads::AdPosition;
using ads::AdSize;
using ads::AdUnitConfig;
using ads::BannerSdk;
using ads::BannerView;
using services::CallbackThread;
using ::testing::ElementsAre;

// Carries a handle and nothing else, so a test can destroy the owner of a callback.
class Listener : public Behaviour {};

class BannerSdkTest : public EngineFixture {
  protected:
    void SetUp() override {
        AdNetworkConfig config;
        config.initLatency = 0.5;
        // While online, a fill of 1.0 gives every request an ad and 0.0 none, so no test depends
        // on chance.
        config.defaults.fill = 1.0;
        config.defaults.latency = 1.0;
        config.defaults.revenue = 0.0025;
        config.defaults.network = "BannerNet";
        // Answers start on a worker thread, which gives the thread checks in Record something to
        // catch.
        config.defaults.callbacks = CallbackThread::Worker;
        // A copy of the defaults, so that this unit differs only in its fill.
        AdUnitConfig empty = config.defaults;
        empty.fill = 0.0;
        config.units["empty"] = empty;
        AdNetwork::Of(*engine).Configure(config);
    }
    BannerSdk& sdk() { return BannerSdk::Of(*engine); }

    // Every callback of the view as a word, checking each arrives on the main thread.
    void Record(BannerView& view) {
        // Copied into each callback, because Record has returned and this local is gone by the
        // time one runs.
        const auto main = std::this_thread::get_id();
        view.onAdLoaded.Add([&, main] {
            EXPECT_EQ(std::this_thread::get_id(), main);
            journal.push_back("loaded");
        });
        view.onAdFailedToLoad.Add([&, main](const ads::LoadAdError& e) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            journal.push_back("failed " + e.ToString());
        });
        view.onAdPaid.Add([&, main](const ads::AdValue& v) {
            EXPECT_EQ(std::this_thread::get_id(), main);
            journal.push_back("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        });
    }

    std::vector<std::string> journal;
};

TEST_F(BannerSdkTest, InitialisationCompletesAfterItsLatencyForALiveOwner) {
    auto* owner = Create("Owner")->AddComponent<Listener>();
    auto* gone = Create("Gone")->AddComponent<Listener>();
    int completed = 0, goneCalls = 0;
    sdk().Initialize([&](const ads::InitializationStatus& s) { completed += s.ready ? 1 : 0; },
                     owner->handle());
    sdk().Initialize([&](const ads::InitializationStatus&) { ++goneCalls; }, gone->handle());
    // Destroyed while its request is still waiting, 0.5 seconds before the answer.
    engine->Destroy(&gone->gameObject());
    RunFor(0.4);
    EXPECT_EQ(completed, 0);
    RunFor(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_TRUE(sdk().IsInitialized());
}

TEST_F(BannerSdkTest, ALoadedViewIsPaidOnceWhenFirstVisible) {
    auto view = sdk().CreateBannerView("left", AdSize::Banner(), AdPosition::BottomLeft);
    Record(*view);
    view->LoadAd({});
    // Hiding does not stop the load; it holds back the payment, which comes when the ad is first
    // shown.
    view->Hide();
    RunFor(1.1);
    EXPECT_THAT(journal, ElementsAre("loaded"));
    EXPECT_TRUE(view->loaded());
    EXPECT_EQ(view->GetResponseInfo().networkName, "BannerNet");
    EXPECT_NE(view->GetResponseInfo().ToString().find("BannerNet"), std::string::npos);

    view->Show();
    view->SetPosition(AdPosition::Top);
    StepFrame();
    view->Hide();
    view->Show();  // showing and hiding do not reload and do not pay again
    // Longer than the 1.0 second load, so a second load would have added another word to the
    // journal.
    RunFor(2.0);
    // 2500 micros is the configured revenue of 0.0025 times a million.
    EXPECT_THAT(journal, ElementsAre("loaded", "paid 2500 USD"));
    EXPECT_EQ(view->position(), AdPosition::Top);
}

// A banner the player cannot see earns nothing a player would believe: a view with an ad in
// it, shown, is drawn where it sits as a labelled box, of either SDK; hidden, unloaded or
// destroyed, nothing is drawn.
TEST_F(BannerSdkTest, AShownViewWithAnAdIsDrawnWhereItSits) {
    const Vec2 screen(1280, 720);
    auto placeholders = [&] { return engine->application().placeholders().items(); };
    auto view = sdk().CreateBannerView("left", AdSize::Banner(), AdPosition::Bottom);
    view->LoadAd({});
    StepFrame();
    EXPECT_TRUE(placeholders().empty()) << "drawn before it has an ad";
    RunFor(1.1);
    ASSERT_EQ(placeholders().size(), 1u);
    // Centred: (1280 - 320) / 2 = 480. The zero for a bottom banner shows that y counts up from
    // the bottom edge.
    EXPECT_EQ(placeholders()[0].ScreenRect(screen), (Rect{480, 0, 320, 50}));
    EXPECT_THAT(placeholders()[0].label, ::testing::HasSubstr("BannerNet"));
    // On a taller screen it grows with the screen, still at the bottom centre.
    EXPECT_EQ(placeholders()[0].ScreenRect(Vec2(2340, 1080)), (Rect{930, 0, 480, 75}));

    view->SetPosition(AdPosition::TopRight);
    StepFrame();
    EXPECT_EQ(placeholders()[0].ScreenRect(screen), (Rect{960, 670, 320, 50}));
    view->Hide();
    StepFrame();
    EXPECT_TRUE(placeholders().empty());
    view->Show();
    StepFrame();
    EXPECT_EQ(placeholders().size(), 1u);
    view->Destroy();
    StepFrame();
    EXPECT_TRUE(placeholders().empty());

    ads::MediationSdk& mediation = ads::MediationSdk::Of(*engine);
    mediation.InitializeSdk();
    RunFor(0.6);
    // Unlike a banner view, this needs no load call of its own before an ad appears.
    mediation.CreateMRec("rectangle", ads::AdViewPosition::CenterLeft);
    RunFor(1.1);
    ASSERT_EQ(placeholders().size(), 1u);
    // Centred on the left edge: (720 - 250) / 2 = 235.
    EXPECT_EQ(placeholders()[0].ScreenRect(screen), (Rect{0, 235, 300, 250}));
    mediation.HideMRec("rectangle");
    StepFrame();
    EXPECT_TRUE(placeholders().empty());
}

TEST_F(BannerSdkTest, AFailedLoadSaysWhyAndAnOfflineOneSaysSo) {
    auto empty = sdk().CreateBannerView("empty", AdSize::MediumRectangle(), AdPosition::Center);
    Record(*empty);
    empty->LoadAd({});
    RunFor(1.1);
    // Cut off only after the first view has its answer, so that one reports no fill and the next
    // the missing connection, although its unit has a fill of 1.0.
    AdNetwork::Of(*engine).SetOnline(false);
    auto offline = sdk().CreateBannerView("left", AdSize::Banner(), AdPosition::Top);
    Record(*offline);
    offline->LoadAd({});
    RunFor(1.1);
    EXPECT_THAT(journal, ElementsAre("failed Code: 3, Message: No fill",
                                     "failed Code: 2, Message: No network connection"));
    EXPECT_FALSE(empty->loaded());
    EXPECT_EQ(empty->size(), AdSize::MediumRectangle());
}

TEST_F(BannerSdkTest, ADestroyedViewCallsNothingBack) {
    auto view = sdk().CreateBannerView("left", AdSize::Banner(), AdPosition::Top);
    Record(*view);
    view->LoadAd({});
    RunFor(0.5);
    // Half-way through the load. The calls that follow must do nothing, neither start a request
    // nor bring the view back.
    view->Destroy();
    view->LoadAd({});
    view->Show();
    RunFor(2.0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(view->destroyed());
    EXPECT_TRUE(sdk().LiveViews().empty());

    // A view the game simply lets go of is as good as destroyed.
    auto dropped = sdk().CreateBannerView("right", AdSize::Banner(), AdPosition::Top);
    Record(*dropped);
    dropped->LoadAd({});
    // The answer is still on its way here and must not reach the callbacks.
    dropped.reset();
    RunFor(2.0);
    EXPECT_TRUE(journal.empty());
}

// ---- Consent --------------------------------------------------------------------------------

class ConsentTest : public EngineFixture {
  protected:
    void Configure(bool updateFails, bool formAvailable) {
        AdNetworkConfig config;
        config.consent.updateFails = updateFails;
        config.consent.formAvailable = formAvailable;
        config.consent.latency = 0.3;
        config.consent.formDuration = 3.0;
        config.consent.callbacks = CallbackThread::Worker;
        AdNetwork::Of(*engine).Configure(config);
    }
    ads::ConsentService& consent() { return ads::ConsentService::Of(*engine); }
    // Waits 0.4 seconds, past the 0.3 latency, so the callback has run and filled in the locals it
    // refers to before the form is returned. The result is null when no form could be loaded.
    std::shared_ptr<ads::ConsentForm> LoadForm(std::optional<ads::FormError>* error = nullptr) {
        std::shared_ptr<ads::ConsentForm> form;
        consent().LoadForm(
            [&](std::shared_ptr<ads::ConsentForm> f, std::optional<ads::FormError> e) {
                form = std::move(f);
                if (error)
                    *error = e;
            });
        RunFor(0.4);
        return form;
    }
};

TEST_F(ConsentTest, UpdateLoadAndShowTheFormRecordConsent) {
    Configure(false, true);
    // The outer optional tells whether the callback ran, the inner one whether it carried an
    // error.
    std::optional<std::optional<ads::FormError>> updated;
    consent().Update({}, [&](std::optional<ads::FormError> e) { updated = e; });
    RunFor(0.4);
    ASSERT_TRUE(updated);
    EXPECT_FALSE(*updated);
    EXPECT_EQ(consent().consentStatus(), ads::ConsentStatus::Required);
    EXPECT_TRUE(consent().IsConsentFormAvailable());
    EXPECT_FALSE(consent().CanRequestAds());

    auto form = LoadForm();
    ASSERT_TRUE(form);
    int dismissed = 0;
    // An error would add 100, so a total of 1 means exactly one dismissal without an error.
    form->Show([&](std::optional<ads::FormError> e) { dismissed += e ? 100 : 1; });
    const uint64_t overlay = consent().shownOverlayId();
    ASSERT_NE(engine->application().overlays().Get(overlay), nullptr);
    // Still short of the 3.0 second form duration; the next run takes it to 3.5.
    RunFor(2.5);
    EXPECT_EQ(dismissed, 0);
    RunFor(1.0);  // headless, the form answers itself
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(engine->application().overlays().Get(overlay), nullptr);
    EXPECT_EQ(consent().consentStatus(), ads::ConsentStatus::Obtained);
    EXPECT_TRUE(consent().CanRequestAds());
    EXPECT_EQ(engine->prefs().GetInt("AdConsentObtained"), 1);
}

TEST_F(ConsentTest, ConsentGivenOnAnEarlierRunIsNotAskedAgainUntilReset) {
    Configure(false, true);
    // Stands in for the earlier run: the value the dismissed form stored in the test above.
    engine->prefs().SetInt("AdConsentObtained", 1);
    consent().Update({}, {});
    RunFor(0.4);
    EXPECT_EQ(consent().consentStatus(), ads::ConsentStatus::Obtained);
    EXPECT_TRUE(consent().CanRequestAds());

    consent().Reset();  // a fresh install asks again
    EXPECT_FALSE(engine->prefs().HasKey("AdConsentObtained"));
    consent().Update({}, {});
    RunFor(0.4);
    EXPECT_EQ(consent().consentStatus(), ads::ConsentStatus::Required);
}

TEST_F(ConsentTest, WithAWindowTheFormWaitsForTheUser) {
    Configure(false, true);
    engine->application().windowed = true;
    consent().Update({}, {});
    RunFor(0.4);
    auto form = LoadForm();
    ASSERT_TRUE(form);
    int dismissed = 0;
    form->Show([&](std::optional<ads::FormError>) { ++dismissed; });
    // More than three times the form duration, so with a window the timer plays no part.
    RunFor(10.0);
    EXPECT_EQ(dismissed, 0);
    engine->application().overlays().RequestClose(consent().shownOverlayId());
    StepFrames(2);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ConsentTest, AFailedUpdateIsReportedAndLeavesNoForm) {
    Configure(true, true);
    std::optional<ads::FormError> error;
    consent().Update({}, [&](std::optional<ads::FormError> e) { error = e; });
    RunFor(0.4);
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message.empty());
    EXPECT_EQ(consent().consentStatus(), ads::ConsentStatus::Unknown);
    std::optional<ads::FormError> formError;
    // The form was configured as available, but without a successful update the load still ends in
    // an error.
    EXPECT_FALSE(LoadForm(&formError));
    EXPECT_TRUE(formError);
}

}  // namespace
}  // namespace engine::testing
