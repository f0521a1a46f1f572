#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace citydrive {

// What screens ask of the advertising: an interstitial, and the rectangle banner shown or
// hidden. The ad manager and the banner component register themselves when they are
// created; while none is registered (a scene without them), a request does nothing, like any
// step whose object is absent.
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

class AdRequests {
  public:
    // `handler` is a behaviour implementing the matching interface; a destroyed one reads
    // as absent.
    static void RegisterInterstitials(engine::Behaviour* handler) { interstitials() = handler; }
    static void RegisterRectangleBanner(engine::Behaviour* handler) { rectangle() = handler; }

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

  private:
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
