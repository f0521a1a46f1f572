#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <utility>

namespace citydrive {

// What screens ask of the advertising: an interstitial, a rewarded video paying a reward
// code, the banner shown, and the rectangle banner shown or hidden. The ad manager and the banner
// component register themselves when they are created; while none is registered (a scene without
// them), a request does nothing, like any step whose object is absent.
class InterstitialRequests {
  public:
    virtual ~InterstitialRequests() = default;
    virtual void ShowInterstitial() = 0;
};

class RectangleBannerRequests {
  public:
    virtual ~RectangleBannerRequests() = default;
    virtual void ShowRectBanner() = 0;
    virtual void HideRectBanner() = 0;
};

class BannerRequests {
  public:
    virtual ~BannerRequests() = default;
    virtual void ShowBanner() = 0;
};

// A rewarded video that pays `rewardCode` through the reward dispatch once watched.
class RewardedRequests {
  public:
    virtual ~RewardedRequests() = default;
    virtual void ShowRewardedVideo(int rewardCode) = 0;
    // A video whose reward is paid by the caller's own callback.
    virtual void ShowRewardedVideo(std::function<void()> onRewarded) = 0;
};

class AdRequests {
  public:
    // `handler` is a behaviour implementing the matching interface; a destroyed one reads
    // as absent.
    static void RegisterInterstitials(engine::Behaviour* handler) { interstitials() = handler; }
    static void RegisterRectangleBanner(engine::Behaviour* handler) { rectangle() = handler; }
    static void RegisterBanner(engine::Behaviour* handler) { banner() = handler; }
    static void RegisterRewarded(engine::Behaviour* handler) { rewarded() = handler; }

    static void ShowInterstitial() {
        if (auto* h = dynamic_cast<InterstitialRequests*>(interstitials().Get()))
            h->ShowInterstitial();
    }
    static void ShowRectBanner() {
        if (auto* h = dynamic_cast<RectangleBannerRequests*>(rectangle().Get()))
            h->ShowRectBanner();
    }
    static void HideRectBanner() {
        if (auto* h = dynamic_cast<RectangleBannerRequests*>(rectangle().Get()))
            h->HideRectBanner();
    }

    static void ShowBanner() {
        if (auto* h = dynamic_cast<BannerRequests*>(banner().Get()))
            h->ShowBanner();
    }
    static void ShowRewardedVideo(int rewardCode) {
        if (auto* h = dynamic_cast<RewardedRequests*>(rewarded().Get()))
            h->ShowRewardedVideo(rewardCode);
    }
    static void ShowRewardedVideo(std::function<void()> onRewarded) {
        if (auto* h = dynamic_cast<RewardedRequests*>(rewarded().Get()))
            h->ShowRewardedVideo(std::move(onRewarded));
    }

  private:
    static engine::Ref<engine::Behaviour>& banner() {
        static engine::Ref<engine::Behaviour> ref;
        return ref;
    }
    static engine::Ref<engine::Behaviour>& rewarded() {
        static engine::Ref<engine::Behaviour> ref;
        return ref;
    }
    static engine::Ref<engine::Behaviour>& interstitials() {
        static engine::Ref<engine::Behaviour> ref;
        return ref;
    }
    static engine::Ref<engine::Behaviour>& rectangle() {
        static engine::Ref<engine::Behaviour> ref;
        return ref;
    }
};

}  // namespace citydrive
