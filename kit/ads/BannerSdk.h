#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"
#include "kit/ads/BannerView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ads {

class AdNetwork;

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// The mobile banner SDK: initialisation and banner views per unit. Its consent service is
// ConsentService. One per engine, behind the ad network.
class BannerSdk {
  public:
    static BannerSdk& Of(Engine& engine);

    explicit BannerSdk(AdNetwork& network);
    ~BannerSdk();
    BannerSdk(const BannerSdk&) = delete;
    BannerSdk& operator=(const BannerSdk&) = delete;

    // `onComplete` runs once the SDK is ready (not if `owner` has been destroyed by then).
    void Initialize(std::function<void(const InitializationStatus&)> onComplete, Handle owner = {});
    bool IsInitialized() const { return initialized_; }

    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position);
    // The views not yet destroyed, for the desktop and tests.
    std::vector<std::shared_ptr<BannerView>> LiveViews() const;
    // The same views, one at a time, without building a list (called every frame).
    template <class Visit>
    void ForEachLiveView(Visit&& visit) const {
        for (const std::weak_ptr<BannerView>& weak : views_)
            if (std::shared_ptr<BannerView> view = weak.lock(); view && !view->destroyed())
                visit(*view);
    }

  private:
    friend class BannerView;
    void Load(BannerView& view);
    void PayImpression(BannerView& view);

    AdNetwork& network_;
    bool initialized_ = false;
    uint64_t nextRequest_ = 0;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::vector<std::weak_ptr<BannerView>> views_;
};

}  // namespace kit::ads
