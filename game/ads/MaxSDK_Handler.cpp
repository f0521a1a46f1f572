/*
 * Drives full-screen ads through a cycle of load, show, close and load again, moved along by the
 * mediation SDK's events. Awake claims the single instance and registers it for requests, Start
 * begins SDK initialization, and the completion callback binds the events and makes the first
 * loads. Failed interstitial and rewarded loads come back through named, delayed calls.
 * Interstitial requests pass through a paced coroutine, while rewarded requests go straight to the
 * SDK. Both set AdShowing, which OnApplicationPause uses up so that closing such an ad does not
 * bring an app-open ad after it.
 */
#include "game/ads/MaxSDK_Handler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/ads/MyFirebase.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "kit/ads/AdNetwork.h"
#include "kit/ads/BannerSdk.h"
#include "kit/ads/MediationSdk.h"
#include "kit/analytics/GameAnalytics.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;
using kit::ads::AdError;
using kit::ads::AdInfo;
using kit::analytics::AdAction;
using kit::analytics::GameAnalytics;

Ref<MaxSDK_Handler> MaxSDK_Handler::Instance;
MaxSDK_Handler::RewardUserDelegate MaxSDK_Handler::NotifyReward;

namespace {

// Called from the paths that show an ad, not from those that load one, so retries and preloads do
// not add to the request count.
void RequestEvent(Engine& engine, kit::analytics::AdType type) {
    GameAnalytics::Of(engine).NewAdEvent(AdAction::Request, type, "Max", "Default");
}

}  // namespace

// Callers raise their counter first, so the first failure gives 2^1 = 2 s, the third 8 s and the
// sixth 64 s. The cap at 6 keeps every later wait at 64 s.
float MaxSDK_Handler::RetryDelaySeconds(int failures) {
    return std::pow(2.0f, static_cast<float>(std::min(6, failures)));
}

kit::ads::MediationSdk& MaxSDK_Handler::Mediation() const {
    return kit::ads::MediationSdk::Of(engine());
}

// ---- Creation -------------------------------------------------------------------------------

void MaxSDK_Handler::Awake() {
    // Returning here keeps a copy from registering itself with AdRequests or resetting the statics
    // that the first manager is using. Start and OnDestroy make the same comparison, because they
    // may still run on the copy.
    if (Instance && Instance.Get() != this) {
        engine().Destroy(&gameObject());  // a reloaded scene's copy: the first one stays
        return;
    }
    Instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    // Loads and shows read maxID, so a later change to the scene's identifiers has no effect on
    // them.
    maxID = AndroidAdmob_ID;
    // The statics are this run's manager's: the banner flags describe its views, and the
    // reward callback of an earlier run (an engine before this one) is not this run's to pay.
    NotifyReward = nullptr;
    isSmallBannerLoadedFirst = isSmallBannerLoadedSecond = isMediumBannerLoaded = false;
    smallBannerleftStatus = smallBanneRightstatus = mediumBannerStatus = LoadingStatus::NotLoaded;
    // These names are the ones the load-failure handlers pass to Invoke. Rename them in both
    // places, or the retry will no longer match its method.
    Method("LoadInterstitial", [this] { LoadInterstitial(); });
    Method("LoadRewardedAd", [this] { LoadRewardedAd(); });
    AdRequests::RegisterInterstitials(this);
    AdRequests::RegisterRewarded(this);
    AdRequests::RegisterBanner(this);
    AdRequests::RegisterRectangleBanner(this);
}

void MaxSDK_Handler::OnDestroy() {
    // A discarded copy must leave the first manager's Instance, window and banners alone.
    if (Instance.Get() != this)
        return;
    // Destruction can fall inside the announcement delay, when the window is still up and the
    // coroutine has not yet hidden it.
    HideAdWindow();
    Admob_DestroySmallBanner1();
    Admob_DestroySmallBanner2();
    Admob_DestroyMediumBanner();
    Instance = nullptr;
}

void MaxSDK_Handler::Start() {
    if (Instance.Get() != this)
        return;  // a copy on its way out
    // Both this callback and the banner SDK's are handed over no later than the start of the
    // initialization they report, so neither completion can be missed.
    Mediation().onSdkInitialized.Add(
        [this](const kit::ads::SdkConfiguration&) { OnSdkInitialized(); }, handle());
    kit::ads::BannerSdk::Of(engine()).Initialize(
        [this](const kit::ads::InitializationStatus&) { OnBannerSdkInitialized(); }, handle());
    Mediation().InitializeSdk();
}

void MaxSDK_Handler::Update() {
    // Zero means no announcement is open, which is the case in nearly all frames.
    if (!adWindowOverlay_)
        return;
    // The window is looked up by id each frame, and a null result is skipped. Time left is end
    // minus now: a window ending at 102.0 shows 0.5 at 101.5, and the clamp holds it at 0 if the
    // frame comes late.
    if (Overlay* window = engine().application().overlays().Get(adWindowOverlay_))
        window->secondsLeft =
            static_cast<float>(std::max(0.0, adWindowEndsAt_ - engine().RealNow()));
}

void MaxSDK_Handler::OnSdkInitialized() {
    LoadAppOpen();
    InitilializedAppOpenAD();
    InitializeBannerAds();
    InitializeMRecAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void MaxSDK_Handler::InitilializedAppOpenAD() {
    kit::ads::FullscreenAdEvents& events = Mediation().appOpenEvents;
    const Handle owner = handle();
    events.onAdLoaded.Add([this](const std::string& unit,
                                 const AdInfo& info) { OnAppOpenAdLoadingFailed(unit, info); },
                          owner);
    events.onAdDisplayed.Add(
        [this](const std::string& unit, const AdInfo& info) { OnAppOpenAdDisplayed(unit, info); },
        owner);
    events.onAdHidden.Add(
        [this](const std::string& unit, const AdInfo& info) {
            OnAppOpenDismissedEvent(unit, info);
            OnAppOpenAdClosed(unit, info);
        },
        owner);
    events.onAdRevenuePaid.Add(
        [this](const std::string& unit, const AdInfo& info) {
            FirebaseOnAdRevenuePaidEvent(unit, info);
            OnAppOpenRevenuePaidEventSolarSDK(unit, info);
        },
        owner);
}

// Binds the interstitial events to their handlers. Everything is added with this component's
// handle, and the load comes last so that its outcome finds the handlers in place.
void MaxSDK_Handler::InitializeInterstitialAds() {
    kit::ads::FullscreenAdEvents& events = Mediation().interstitialEvents;
    const Handle owner = handle();
    events.onAdLoaded.Add([this](const std::string& unit,
                                 const AdInfo& info) { OnInterstitialLoadedEvent(unit, info); },
                          owner);
    events.onAdLoadFailed.Add(
        [this](const std::string& unit, const AdError& error) {
            OnInterstitialLoadFailedEvent(unit, error);
        },
        owner);
    events.onAdDisplayed.Add(
        [this](const std::string& unit, const AdInfo& info) {
            OnInterstitialDisplayedEvent(unit, info);
        },
        owner);
    events.onAdDisplayFailed.Add(
        [this](const std::string& unit, const AdError& error, const AdInfo& info) {
            OnInterstitialAdFailedToDisplayEvent(unit, error, info);
        },
        owner);
    events.onAdHidden.Add([this](const std::string& unit,
                                 const AdInfo& info) { OnInterstitialHiddenEvent(unit, info); },
                          owner);
    events.onAdClicked.Add([this](const std::string& unit,
                                  const AdInfo& info) { OnInterstitialClickedEvent(unit, info); },
                           owner);
    // One paid impression feeds two separate reports, both from the same AdInfo.
    events.onAdRevenuePaid.Add(
        [this](const std::string& unit, const AdInfo& info) {
            FirebaseOnAdRevenuePaidEvent(unit, info);
            onInterstitialRevenuePaidEventSolarSDK(unit, info);
        },
        owner);
    LoadInterstitial();
}

// Mirrors the interstitial set-up and adds the reward event. The reward has its own event, apart
// from hiding, so closing a video does not by itself pay anything.
void MaxSDK_Handler::InitializeRewardedAds() {
    kit::ads::RewardedAdEvents& events = Mediation().rewardedEvents;
    const Handle owner = handle();
    events.onAdLoaded.Add([this](const std::string& unit,
                                 const AdInfo& info) { OnRewardedAdLoadedEvent(unit, info); },
                          owner);
    events.onAdLoadFailed.Add(
        [this](const std::string& unit, const AdError& error) {
            OnRewardedAdLoadFailedEvent(unit, error);
        },
        owner);
    events.onAdDisplayed.Add([this](const std::string& unit,
                                    const AdInfo& info) { OnRewardedAdDisplayedEvent(unit, info); },
                             owner);
    events.onAdDisplayFailed.Add(
        [this](const std::string& unit, const AdError& error, const AdInfo& info) {
            OnRewardedAdFailedToDisplayEvent(unit, error, info);
        },
        owner);
    events.onAdHidden.Add([this](const std::string& unit,
                                 const AdInfo& info) { OnRewardedAdHiddenEvent(unit, info); },
                          owner);
    events.onAdClicked.Add([this](const std::string& unit,
                                  const AdInfo& info) { OnRewardedAdClickedEvent(unit, info); },
                           owner);
    events.onAdRevenuePaid.Add(
        [this](const std::string& unit, const AdInfo& info) {
            OnRewardedAdRevenuePaidEvent(unit, info);
            FirebaseOnAdRevenuePaidEvent(unit, info);
            OnRewardedAdRevenuePaidEventSolarSDK(unit, info);
        },
        owner);
    events.onAdReceivedReward.Add(
        [this](const std::string& unit, const kit::ads::Reward& reward, const AdInfo& info) {
            OnRewardedAdReceivedRewardEvent(unit, reward, info);
        },
        owner);
    // Made after the failure handler is bound; otherwise a failed first load could pass without a
    // retry being scheduled.
    LoadRewardedAd();
}

// ---- Loading --------------------------------------------------------------------------------

void MaxSDK_Handler::LoadInterstitial() {
    Mediation().LoadInterstitial(maxID.InterstitialadUnitId);
}

void MaxSDK_Handler::LoadRewardedAd() {
    Mediation().LoadRewardedAd(maxID.RewardadUnitId);
}

void MaxSDK_Handler::LoadAppOpen() {
    Mediation().LoadAppOpenAd(maxID.AppOpenAdUnitId);
}

bool MaxSDK_Handler::IsAdAvailable() const {
    return Mediation().IsAppOpenAdReady(maxID.AppOpenAdUnitId) && engine().RealNow() < _expireTime;
}

// ---- Interstitials --------------------------------------------------------------------------

void MaxSDK_Handler::ShowInterstitial() {
    engine().async().Start(ShowInterstitialTask(), handle());
}

Async MaxSDK_Handler::ShowInterstitialTask() {
    // Without the manager's settings there is no switch or interval to go by, so a null instance
    // counts as ads off.
    MyFirebase* firebase = MyFirebase::Instance.Get();
    if (!firebase || !firebase->ServerAds)
        co_return;
    // Zero stands for no waiting, and it remains in force for any stored value other than 0 or 1.
    float interval = 0.0f;
    switch (PrefsManager::GetOrganicUser()) {
        case 0:
            interval = firebase->AdFrequency;
            break;
        case 1:
            interval = firebase->OrganicAdFrwequency;
            break;
        default:
            break;  // no pacing
    }
    // With an interval of 60, a request at 45 ends here and one at exactly 60 goes on, because the
    // comparison is strict.
    if (interval != 0.0f && firebase->CurrentTime < interval)
        co_return;
    // One announcement at a time: a second request inside it would only repeat it.
    if (interstitialWindowOpen_)
        co_return;
    // Set before the delay suspends the coroutine, since other requests can arrive during those
    // two seconds.
    interstitialWindowOpen_ = true;
    ShowAdWindow();
    co_await Delay{kAdWindowMilliseconds};
    HideAdWindow();
    // Cleared before the readiness test, so the early exit below cannot leave later requests
    // blocked. The MyFirebase instance is then fetched again rather than reused, as it may have
    // gone during the delay.
    interstitialWindowOpen_ = false;
    // The interval restarts even when no ad follows.
    if (MyFirebase* now = MyFirebase::Instance.Get())
        now->CurrentTime = 0.0f;
    // Tested after the announcement, so an ad that finishes loading during the delay can still be
    // shown.
    if (!Mediation().IsInterstitialReady(maxID.InterstitialadUnitId))
        co_return;
    // Set ahead of the show call so that the flag is in place for any pause and resume the ad
    // causes.
    AdShowing = true;
    Mediation().ShowInterstitial(maxID.InterstitialadUnitId);
    RequestEvent(engine(), kit::analytics::AdType::Interstitial);
    MyFirebase::SendEvent("Max_Interstitial_Showing");
}

void MaxSDK_Handler::ShowAdWindow() {
    // The announcement has two parts: an optional object held by MyFirebase and an overlay window.
    // The overlay appears even when that object is not set.
    if (MyFirebase* firebase = MyFirebase::Instance.Get(); firebase && firebase->AdWindow)
        firebase->AdWindow->SetActive(true);
    Overlay window;
    window.name = "AdBreak";
    window.title = "Ad break";
    window.body = "An ad starts in a moment";
    window.secondsLeft = kAdWindowMilliseconds / 1000.0f;
    window.closable = false;
    // Measured on the real clock, the same one Update reads; 2000 ms becomes 2.0 s.
    adWindowEndsAt_ = engine().RealNow() + kAdWindowMilliseconds / 1000.0;
    adWindowOverlay_ = engine().application().overlays().Show(std::move(window));
}

// Works with no window open, which OnDestroy relies on. Resetting the id to 0 stops the countdown
// in Update and makes a second call skip the overlay.
void MaxSDK_Handler::HideAdWindow() {
    if (MyFirebase* firebase = MyFirebase::Instance.Get(); firebase && firebase->AdWindow)
        firebase->AdWindow->SetActive(false);
    if (adWindowOverlay_)
        engine().application().overlays().Hide(adWindowOverlay_);
    adWindowOverlay_ = 0;
}

void MaxSDK_Handler::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {
    // After a success, the next failure starts again from the shortest wait.
    retryAttempt = 0;
}

void MaxSDK_Handler::OnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                                   const AdError& error) {
    // Counted before the delay is worked out, so the exponent is never 0 here.
    ++retryAttempt;
    const float wait = RetryDelaySeconds(retryAttempt);
    log::Info("Interstitial {} failed to load ({}); next try in {} s", adUnitId, error.message,
              wait);
    // The load runs again by name after the wait; another failure returns to this handler and
    // lengthens the delay up to the cap.
    Invoke("LoadInterstitial", wait);
}

void MaxSDK_Handler::OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {}

void MaxSDK_Handler::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError&,
                                                          const AdInfo&) {
    isInterAdRewarded = false;
    LoadInterstitial();
}

void MaxSDK_Handler::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
    if (isInterAdRewarded) {
        isInterAdRewarded =
            false;  // cleared first: the stand-in pays once, whatever the grant does
        RewardRequests::PayPending();
    }
    showingBanner();
    LoadInterstitial();
}

void MaxSDK_Handler::OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}

// ---- Rewarded videos ------------------------------------------------------------------------

void MaxSDK_Handler::ShowRewardedAd(RewardUserDelegate _delegate) {
    // A rewarded video is preferred and an interstitial is the fallback; with neither ready, the
    // method ends without changing any state.
    kit::ads::MediationSdk& sdk = Mediation();
    if (sdk.IsRewardedAdReady(maxID.RewardadUnitId)) {
        // Stored before the show, because the reward handler reads this static when the SDK
        // reports back.
        NotifyReward = std::move(_delegate);
        AdShowing = true;
        RequestEvent(engine(), kit::analytics::AdType::RewardedVideo);
        MyFirebase::SendEvent("Max_Rewarded_Showing");
        sdk.ShowRewardedAd(maxID.RewardadUnitId);
        return;
    }
    if (sdk.IsInterstitialReady(maxID.InterstitialadUnitId)) {
        // Not paced: the player asked for it. It pays the pending reward code when it closes.
        AdShowing = true;
        // Read by the hidden handler to tell this interstitial from a paced one, so it must be set
        // before the ad is shown.
        isInterAdRewarded = true;
        RequestEvent(engine(), kit::analytics::AdType::Interstitial);
        MyFirebase::SendEvent("Max_Rewarded_Inter_Showing");
        sdk.ShowInterstitial(maxID.InterstitialadUnitId);
    }
}

void MaxSDK_Handler::ShowRewardedVideo(int rewardCode) {
    RewardRequests::pendingCode = rewardCode;
    ShowRewardedAd([] { RewardRequests::PayPending(); });
}

void MaxSDK_Handler::ShowRewardedVideo(std::function<void()> onRewarded) {
    ShowRewardedAd(std::move(onRewarded));
}

void MaxSDK_Handler::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) {
    // Rewarded loads keep their own counter, so trouble with interstitials does not lengthen their
    // waits.
    Reward_retryAttempt = 0;
}

void MaxSDK_Handler::OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                                 const AdError& error) {
    ++Reward_retryAttempt;
    const float wait = RetryDelaySeconds(Reward_retryAttempt);
    log::Info("Rewarded video {} failed to load ({}); next try in {} s", adUnitId, error.message,
              wait);
    // Uses the name registered in Awake, like the interstitial retry.
    Invoke("LoadRewardedAd", wait);
}

void MaxSDK_Handler::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}

void MaxSDK_Handler::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError&,
                                                      const AdInfo&) {
    // Asks for a replacement at once, without backoff; only a failed load goes through the growing
    // delay.
    LoadRewardedAd();
}

void MaxSDK_Handler::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) {
    // Loading on close gets the next video under way before the player asks for it.
    LoadRewardedAd();
}

void MaxSDK_Handler::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}

void MaxSDK_Handler::OnRewardedAdRevenuePaidEvent(const std::string&, const AdInfo&) {}

void MaxSDK_Handler::OnRewardedAdReceivedRewardEvent(const std::string&, const kit::ads::Reward&,
                                                     const AdInfo&) {
    // The game pays by its own callback; the SDK's label and amount mean nothing to it.
    if (NotifyReward) {
        // Runs a copy because the callback may itself request another video, which would replace
        // NotifyReward while its function is still executing.
        RewardUserDelegate pay = NotifyReward;
        pay();
    }
}

// ---- App-open ads ---------------------------------------------------------------------------

void MaxSDK_Handler::ShowAppOpen() {
    Mediation().ShowAppOpenAd(maxID.AppOpenAdUnitId);
}

void MaxSDK_Handler::showAppOpen_IfReady() {
    ShowAppOpen();
}

void MaxSDK_Handler::OnAppOpenAdLoadingFailed(const std::string&, const AdInfo&) {}

void MaxSDK_Handler::OnAppOpenAdDisplayed(const std::string&, const AdInfo&) {
    // Banners are put away while the app-open ad is up; the dismissal handler asks for them again.
    hidingBanner();
}

void MaxSDK_Handler::OnAppOpenDismissedEvent(const std::string&, const AdInfo&) {
    showingBanner();
    // Requests the next app-open ad as soon as this one is dismissed, ready for a later return to
    // the foreground.
    LoadAppOpen();
}

void MaxSDK_Handler::OnAppOpenAdClosed(const std::string&, const AdInfo&) {
    showingBanner();
}

void MaxSDK_Handler::OnApplicationPause(bool paused) {
    // Only the return to the foreground matters, so going into the background changes nothing.
    if (paused)
        return;
    const MyFirebase* firebase = MyFirebase::Instance.Get();
    // App-open ads need both the general ad switch and their own switch on.
    if (!firebase || !firebase->ServerAds || !firebase->IsAppOepn)
        return;
    // The mark is good for one return: after a rewarded video, the first resume clears it and
    // shows nothing, and the following resume can show an app-open ad.
    if (AdShowing) {
        AdShowing = false;  // back from the game's own full-screen ad
        return;
    }
    ShowAppOpen();
}

}  // namespace citydrive
