#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"
#include "game/ads/AdUnitId.h"
#include "game/ads/LoadingStatus.h"
#include "game/core/AdRequests.h"
#include "kit/ads/AdRecords.h"
#include "kit/ads/BannerView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ads {
class MediationSdk;
}

namespace citydrive {

// The game's one ad manager. It starts the mediation SDK (interstitial, rewarded, app-open,
// banner and rectangle ads) and the banner SDK (two small banners and a medium rectangle),
// keeps one ad of each full-screen kind loaded, shows interstitials paced by the remote
// interval, rewarded videos with a reward callback (an interstitial stands in when no video is
// ready, paying the pending reward code), an app-open ad on return to the foreground, and the
// banners screens ask for. Survives scene loads; a second one removes itself. Screens reach it
// through AdRequests.
class MaxSDK_Handler : public engine::Behaviour,
                       public InterstitialRequests,
                       public RewardedRequests,
                       public BannerRequests,
                       public RectangleBannerRequests {
  public:
    // Whether each banner is on screen (loaded and shown), for scripts and the dump.
    const engine::InspectableType* inspectable() const override;
    using RewardUserDelegate = std::function<void()>;

    static engine::Ref<MaxSDK_Handler> Instance;

    // ---- Full-screen ads -------------------------------------------------------------------
    std::string maxSDK;
    AdUnitId AndroidAdmob_ID;  // the scene's identifiers
    AdUnitId maxID;            // the identifiers in use
    // The reward callback of the video being shown; replaced at every show.
    static RewardUserDelegate NotifyReward;
    double _expireTime = 0.0;  // real seconds; the loaded app-open ad's expiry
    bool AdShowing = false;    // the next return to the foreground belongs to the game's own ad
    int retryAttempt = 0;
    int Reward_retryAttempt = 0;
    bool isInterAdRewarded = false;  // the interstitial on screen stands in for a video
    int rewarded_imppCount = 0;
    int appOpen_imppCount = 0;
    int interstitial_imppCount = 0;

    // ---- Banners ---------------------------------------------------------------------------
    kit::ads::AdViewPosition bannerPosition = kit::ads::AdViewPosition::BottomCenter;
    kit::ads::AdViewPosition MediumRectanglePosition = kit::ads::AdViewPosition::CenterLeft;
    bool admobBannerAD = false;  // the banner SDK's small banners are in use
    bool maxBannerAD = false;    // the mediation banner is in use
    bool mediumBannerShow = false;
    int banner_imppCount = 0;
    int MREC_imppCount = 0;
    std::vector<std::string> SmallBanner_1;  // units of the left banner, tried in order
    std::vector<std::string> SmallBanner_2;  // and of the right one
    std::vector<std::string> MediumBanner;   // and of the rectangle
    kit::ads::AdPosition banner1 = kit::ads::AdPosition::BottomLeft;
    kit::ads::AdPosition banner2 = kit::ads::AdPosition::BottomRight;
    kit::ads::AdPosition mediumBannerPosition = kit::ads::AdPosition::TopLeft;
    std::shared_ptr<kit::ads::BannerView> SmallBanner_L1;
    std::shared_ptr<kit::ads::BannerView> SmallBanner_R2;
    std::shared_ptr<kit::ads::BannerView> MediumBannerView;
    int SmallBanner_L1_Index = 0;
    int SmallBanner_R2_Index = 0;
    int MedianBanner_index = 0;
    bool isAdmobInitialized = false;
    static bool isSmallBannerLoadedFirst;
    static bool isSmallBannerLoadedSecond;
    static bool isMediumBannerLoaded;
    static LoadingStatus smallBannerleftStatus;
    static LoadingStatus smallBanneRightstatus;
    static LoadingStatus mediumBannerStatus;
    bool banner1Failed = false;    // every unit of the left banner failed
    bool banner2Failed = false;    // and of the right one
    bool bigBannerFailed = false;  // the rectangle's last load failed

    // ---- What the game asks for ------------------------------------------------------------
    // Returns at once. Paced by the remote interval; when due, the announcement shows for 2 s
    // of real time before the ad. Nothing when ads are off, not due, or nothing is loaded.
    void ShowInterstitial() override;
    // Returns at once. A loaded video pays through `_delegate` once the SDK reports the
    // reward; else a loaded interstitial stands in and pays the pending reward code when it
    // closes; else nothing, and no callback ever comes.
    void ShowRewardedAd(RewardUserDelegate _delegate);
    void ShowAppOpen();
    void showAppOpen_IfReady();
    bool IsAdAvailable() const;
    void LoadInterstitial();
    void LoadRewardedAd();
    void LoadAppOpen();

    // AdRequests: a video paying `rewardCode` through the reward dispatch, or the caller's own.
    void ShowRewardedVideo(int rewardCode) override;
    void ShowRewardedVideo(std::function<void()> onRewarded) override;
    void ShowBanner() override { showingBanner(); }
    void ShowRectBanner() override { showingMRECBanner(); }
    void HideRectBanner() override { hidingMRECBanner(); }

    // ---- Banners ---------------------------------------------------------------------------
    void showingBanner();
    void hidingBanner();
    void showingMRECBanner();
    void hidingMRECBanner();
    void DestroyAllBanners();
    static bool Admob_IsSmallFirstBannerReady() { return isSmallBannerLoadedFirst; }
    static bool Admob_IsSecondBannerReady() { return isSmallBannerLoadedSecond; }
    static bool Admob_IsMediumBannerReady() { return isMediumBannerLoaded; }

    // ---- Set-up ----------------------------------------------------------------------------
    void OnSdkInitialized();
    void OnBannerSdkInitialized();
    void InitilializedAppOpenAD();
    void InitializeBannerAds();
    void InitializeMRecAds();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();

    // ---- Full-screen callbacks -------------------------------------------------------------
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const kit::ads::AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                              const kit::ads::AdError& error,
                                              const kit::ads::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const kit::ads::AdError& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                          const kit::ads::AdError& error,
                                          const kit::ads::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId,
                                         const kit::ads::Reward& reward,
                                         const kit::ads::AdInfo& adInfo);
    void OnAppOpenAdLoadingFailed(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnAppOpenAdDisplayed(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);
    void OnAppOpenAdClosed(const std::string& adUnitId, const kit::ads::AdInfo& adInfo);

    // ---- Revenue reports -------------------------------------------------------------------
    void FirebaseOnAdRevenuePaidEvent(const std::string& adUnitId,
                                      const kit::ads::AdInfo& impressionData);
    void onBannerAdRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                            const kit::ads::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                              const kit::ads::AdInfo& adInfo);
    void OnAppOpenRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                           const kit::ads::AdInfo& adInfo);
    void onInterstitialRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                const kit::ads::AdInfo& adInfo);
    void onMediumRectangleRevenuePaidEventSolarSDK(const std::string& adUnitId,
                                                   const kit::ads::AdInfo& adInfo);
    void onAdmobBanner1AdRevenuePaidEventBothFirebaseSolar(const kit::ads::AdValue& adValue);
    void onAdmobBanner2AdRevenuePaidEventBothFirebaseSolar(const kit::ads::AdValue& adValue);
    void onAdmobBigBannerAdRevenuePaidEventBothFirebaseSolar(const kit::ads::AdValue& adValue);
    void admobSolarSDKEvent(const std::string& adUnitid, const kit::ads::AdValue& adValue);
    void BigBannerAdmobSolarSDKEvent(const std::string& adUnitid, const kit::ads::AdValue& adValue);

    // The real seconds the announcement shows before an interstitial.
    static constexpr int kAdWindowMilliseconds = 2000;
    // A failed load waits 2^min(6, failures) seconds of game time before the next.
    static float RetryDelaySeconds(int failures);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    kit::ads::MediationSdk& Mediation() const;
    engine::Async ShowInterstitialTask();
    void ShowAdWindow();
    void HideAdWindow();
    // Mediation revenue to the attribution, the game analytics and the event analytics.
    enum class Format { Banner, Rewarded, AppOpen, Interstitial, MRec };
    void ReportMediationRevenue(Format format, const std::string& adUnitId,
                                const kit::ads::AdInfo& adInfo);
    void ReportBannerSdkRevenue(bool rectangle, const std::string& adUnitId,
                                const kit::ads::AdValue& adValue);
    bool NetworkReachable() const;

    // ---- Banner SDK views ------------------------------------------------------------------
    void Admob_Load_SmallBanner1();
    void Admob_Load_SmallBanner2();
    void Admob_LoadMediumBanner();
    void Admob_CreateSmallBanner1();
    void Admob_CreateSmallBanner2();
    void Admob_CreateMediumBanner();
    void Admob_BindSmallBanner1();
    void Admob_BindSmallBanner2();
    void Admob_BindMediumBannerEvents();
    void Admob_Show_SmallBanner1();
    void Admob_Show_SmallBanner2();
    void Admob_ShowMediumBanner();
    void Admob_Hide_SmallBanner1Event();
    void Admob_Hide_SmallBanner2Event();
    void Admob_HideMediumBannerEvent();
    void Admob_DestroySmallBanner1();
    void Admob_DestroySmallBanner2();
    void Admob_DestroyMediumBanner();
    static std::string UnitAt(const std::vector<std::string>& units, int index);

    uint64_t adWindowOverlay_ = 0;
    double adWindowEndsAt_ = 0.0;
    bool interstitialWindowOpen_ = false;  // a paced request is in its announcement
    bool mediationBannersCreated_ = false;
};

}  // namespace citydrive
