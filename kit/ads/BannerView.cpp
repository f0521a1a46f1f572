/*
 * Holds the state of one banner view and passes loads and impressions on to its BannerSdk. Changes
 * other than Destroy first ask Sdk() and do nothing when it returns null.
 */
#include "kit/ads/BannerView.h"

#include "kit/common/Namespaces.h"

#include "kit/ads/BannerSdk.h"

#include <spdlog/fmt/fmt.h>
#include <nlohmann/json.hpp>

namespace kit::ads {

std::string LoadAdError::ToString() const {
    return fmt::format("Code: {}, Message: {}", code, message);
}

std::string ResponseInfo::ToString() const {
    // An ordered_json keeps the keys in the order written here.
    return nlohmann::ordered_json{{"Response ID", responseId}, {"Network", networkName}}.dump();
}

BannerView::BannerView(BannerSdk& sdk, std::weak_ptr<const int> sdkAlive, std::string adUnitId,
                       AdSize size, AdPosition position)
    : sdk_(&sdk),
      sdkAlive_(std::move(sdkAlive)),
      adUnitId_(std::move(adUnitId)),
      size_(size),
      position_(position) {}

BannerView::~BannerView() = default;

BannerSdk* BannerView::Sdk() const {
    // The raw pointer may be used just while the SDK's token lives, so the token is checked first.
    return destroyed_ || sdkAlive_.expired() ? nullptr : sdk_;
}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    if (BannerSdk* sdk = Sdk())
        sdk->Load(*this);
}

void BannerView::Show() {
    BannerSdk* sdk = Sdk();
    if (!sdk)
        return;
    visible_ = true;
    // Hide leaves impressionPaid_ alone, so hiding and showing the same ad again earns nothing
    // more.
    if (loaded_ && !impressionPaid_)
        sdk->PayImpression(*this);
}

void BannerView::Hide() {
    if (Sdk())
        visible_ = false;
}

void BannerView::SetPosition(AdPosition position) {
    if (Sdk())
        position_ = position;
}

void BannerView::Destroy() {
    // Tests the flag rather than Sdk(), so a view can still be destroyed after its SDK is gone.
    if (destroyed_)
        return;
    destroyed_ = true;
    visible_ = false;
    loaded_ = false;
    loading_ = false;
    // Deliveries already on their way check these lists before they call anyone.
    onAdLoaded.Clear();
    onAdFailedToLoad.Clear();
    onAdPaid.Clear();
}

}  // namespace kit::ads
