#pragma once

#include "kit/common/Namespaces.h"

#include "kit/common/ServiceEvent.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ads {

class BannerSdk;

// The size of a banner SDK view, in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;

    static constexpr AdSize Banner() { return {320, 50}; }
    static constexpr AdSize MediumRectangle() { return {300, 250}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Where the banner SDK puts a view.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A load request; the simulated network needs nothing in it.
struct AdRequest {};

// Why a banner SDK view found no ad.
struct LoadAdError {
    static constexpr int InternalError = 0;
    static constexpr int InvalidRequest = 1;
    static constexpr int NetworkError = 2;
    static constexpr int NoFill = 3;

    int code = InternalError;
    std::string message;
    std::string ToString() const;
};

// What one impression earned.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
    int64_t valueMicros = 0;  // millionths of the currency unit
    std::string currencyCode = "USD";
    Precision precision = Precision::Estimated;
};

// About the ad a view loaded.
struct ResponseInfo {
    std::string responseId;
    std::string networkName;
    std::string ToString() const;
};

// One banner or medium rectangle of the banner SDK. The game holds it; BannerSdk creates it.
// A view is visible until hidden; an impression (the paid callback) is counted the first time
// a loaded ad is visible. After Destroy the view does nothing and calls back nothing more.
class BannerView : public std::enable_shared_from_this<BannerView> {
  public:
    services::ServiceEvent<> onAdLoaded;
    services::ServiceEvent<LoadAdError> onAdFailedToLoad;
    services::ServiceEvent<AdValue> onAdPaid;

    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void SetPosition(AdPosition position);
    void Destroy();
    ResponseInfo GetResponseInfo() const { return response_; }
    const ResponseInfo& responseInfo() const { return response_; }

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool visible() const { return visible_; }
    bool loaded() const { return loaded_; }
    bool loading() const { return loading_; }
    bool destroyed() const { return destroyed_; }

  private:
    friend class BannerSdk;
    BannerView(BannerSdk& sdk, std::weak_ptr<const int> sdkAlive, std::string adUnitId, AdSize size,
               AdPosition position);
    BannerSdk* Sdk() const;  // null once the SDK is gone or the view destroyed

    BannerSdk* sdk_;
    std::weak_ptr<const int> sdkAlive_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool visible_ = true;
    bool loaded_ = false;
    bool loading_ = false;
    bool impressionPaid_ = false;
    bool destroyed_ = false;
    uint64_t request_ = 0;
    ResponseInfo response_;
    AdValue value_;
};

}  // namespace kit::ads
