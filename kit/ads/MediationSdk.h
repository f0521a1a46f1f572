#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"
#include "kit/ads/AdRecords.h"
#include "kit/common/CallbackThread.h"
#include "kit/common/ServiceEvent.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kit::ads {

class AdNetwork;

// The callbacks of one full-screen format. Every callback gets the ad unit identifier first.
struct FullscreenAdEvents {
    services::ServiceEvent<std::string, AdInfo> onAdLoaded;
    services::ServiceEvent<std::string, AdError> onAdLoadFailed;
    services::ServiceEvent<std::string, AdInfo> onAdDisplayed;
    services::ServiceEvent<std::string, AdError, AdInfo> onAdDisplayFailed;
    services::ServiceEvent<std::string, AdInfo> onAdHidden;
    services::ServiceEvent<std::string, AdInfo> onAdClicked;
    services::ServiceEvent<std::string, AdInfo> onAdRevenuePaid;
};

struct RewardedAdEvents : FullscreenAdEvents {
    // At most once per show, when the video has played to its end and the unit pays rewards.
    services::ServiceEvent<std::string, Reward, AdInfo> onAdReceivedReward;
};

// The callbacks of banners and medium rectangles.
struct AdViewEvents {
    services::ServiceEvent<std::string, AdInfo> onAdLoaded;
    services::ServiceEvent<std::string, AdError> onAdLoadFailed;
    services::ServiceEvent<std::string, AdInfo> onAdClicked;
    services::ServiceEvent<std::string, AdInfo> onAdRevenuePaid;
    services::ServiceEvent<std::string, AdInfo> onAdExpanded;
    services::ServiceEvent<std::string, AdInfo> onAdCollapsed;
};

// What the simulation knows about one banner or rectangle, for the desktop and tests.
struct AdViewState {
    AdViewPosition position = AdViewPosition::BottomCenter;
    std::string placement;
    bool visible = false;
    bool loaded = false;
};

// The ad mediation SDK: interstitial, rewarded and app-open ads by unit, banners and medium
// rectangles at screen positions, and their callbacks. Callbacks reach the game on the main
// thread, from the thread the unit's settings name. One per engine, behind the ad network.
class MediationSdk {
  public:
    static MediationSdk& Of(Engine& engine);

    explicit MediationSdk(AdNetwork& network);
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // ---- Initialisation (the SDK key comes from the SDK's own settings) ---------------------
    services::ServiceEvent<SdkConfiguration> onSdkInitialized;
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // ---- Full-screen ads -----------------------------------------------------------------
    FullscreenAdEvents interstitialEvents;
    RewardedAdEvents rewardedEvents;
    FullscreenAdEvents appOpenEvents;

    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {}) {
        Show(AdFormat::Interstitial, adUnitId, placement, customData);
    }
    void LoadRewardedAd(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {}) {
        Show(AdFormat::Rewarded, adUnitId, placement, customData);
    }
    void LoadAppOpenAd(const std::string& adUnitId) { Load(AdFormat::AppOpen, adUnitId); }
    bool IsAppOpenAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::AppOpen, adUnitId);
    }
    void ShowAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                       const std::string& customData = {}) {
        Show(AdFormat::AppOpen, adUnitId, placement, customData);
    }

    // ---- Banners and medium rectangles -------------------------------------------------------
    // A created view starts loading at once and is visible until hidden.
    AdViewEvents bannerEvents;
    AdViewEvents mrecEvents;

    void CreateBanner(const std::string& adUnitId, AdViewPosition position) {
        CreateView(AdFormat::Banner, adUnitId, position);
    }
    void SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
        SetViewPlacement(AdFormat::Banner, adUnitId, placement);
    }
    void ShowBanner(const std::string& adUnitId) {
        SetViewVisible(AdFormat::Banner, adUnitId, true);
    }
    void HideBanner(const std::string& adUnitId) {
        SetViewVisible(AdFormat::Banner, adUnitId, false);
    }
    void DestroyBanner(const std::string& adUnitId) { DestroyView(AdFormat::Banner, adUnitId); }

    void CreateMRec(const std::string& adUnitId, AdViewPosition position) {
        CreateView(AdFormat::MRec, adUnitId, position);
    }
    void SetMRecPlacement(const std::string& adUnitId, const std::string& placement) {
        SetViewPlacement(AdFormat::MRec, adUnitId, placement);
    }
    void ShowMRec(const std::string& adUnitId) { SetViewVisible(AdFormat::MRec, adUnitId, true); }
    void HideMRec(const std::string& adUnitId) { SetViewVisible(AdFormat::MRec, adUnitId, false); }
    void DestroyMRec(const std::string& adUnitId) { DestroyView(AdFormat::MRec, adUnitId); }

    std::optional<AdViewState> BannerState(const std::string& adUnitId) const {
        return ViewState(AdFormat::Banner, adUnitId);
    }
    std::optional<AdViewState> MRecState(const std::string& adUnitId) const {
        return ViewState(AdFormat::MRec, adUnitId);
    }

    // The banners and rectangles on screen with an ad in them.
    struct ShownView {
        AdViewPosition position = AdViewPosition::BottomCenter;
        bool rectangle = false;
        std::string network;
    };
    std::vector<ShownView> ShownViews() const;
    // The same views, one at a time, without building a list (called every frame).
    template <class Visit>
    void ForEachShownView(Visit&& visit) const {
        for (const auto& [key, view] : views_)
            if (view.state.visible && view.state.loaded)
                visit(view.state.position, key.first == AdFormat::MRec, view.info.networkName);
    }

    // ---- The shown full-screen ad (desktop and tests) ----------------------------------------
    bool IsShowingFullscreenAd() const { return showing_.has_value(); }
    // The overlay of the shown ad, 0 when none.
    uint64_t shownOverlayId() const { return showing_ ? showing_->overlay : 0; }
    // The player presses the close button; before the end a rewarded video earns nothing.
    void CloseShownAd();
    // The player taps the shown ad.
    void ClickShownAd();

    // Ad network, once a frame: counts the shown ad down.
    void Tick(double now);

  private:
    using Key = std::pair<AdFormat, std::string>;
    enum class Phase { Idle, Loading, Ready };
    struct Slot {
        Phase phase = Phase::Idle;
        uint64_t request = 0;  // answers to older requests are ignored
        AdInfo info;
    };
    struct Showing {
        AdFormat format;
        AdInfo info;
        services::CallbackThread callbacks;
        bool reward = false;
        uint64_t overlay = 0;
        double endsAt = 0.0;
        bool finished = false;
    };
    struct View {
        AdViewState state;
        uint64_t request = 0;
        bool impressionPaid = false;
        AdInfo info;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
              const std::string& customData);
    void FailDisplay(AdFormat format, AdInfo info, AdError error);
    void Finish();

    void CreateView(AdFormat format, const std::string& adUnitId, AdViewPosition position);
    void SetViewPlacement(AdFormat format, const std::string& adUnitId,
                          const std::string& placement);
    void SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible);
    void DestroyView(AdFormat format, const std::string& adUnitId);
    std::optional<AdViewState> ViewState(AdFormat format, const std::string& adUnitId) const;
    void LoadView(const Key& key);
    void PayViewImpression(const Key& key, View& view);

    FullscreenAdEvents& EventsOf(AdFormat format);
    AdViewEvents& ViewEventsOf(AdFormat format) {
        return format == AdFormat::Banner ? bannerEvents : mrecEvents;
    }
    services::CallbackThread ThreadOf(const std::string& adUnitId) const;
    AdInfo MakeInfo(AdFormat format, const std::string& adUnitId) const;

    AdNetwork& network_;
    bool initialized_ = false;
    bool initializing_ = false;
    uint64_t nextRequest_ = 0;
    std::map<Key, Slot> slots_;
    std::map<Key, View> views_;
    std::optional<Showing> showing_;
};

}  // namespace kit::ads
