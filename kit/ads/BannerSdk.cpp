/*
 * Plays the banner SDK on top of the simulated network: it becomes ready after a delay, creates
 * views, answers their loads and pays their impressions. The caller owns the views and the SDK
 * keeps weak pointers, so each delayed step must lock its view again and give up if it is gone or
 * destroyed. Callbacks go out through the network's scheduler, on the thread the configuration
 * names.
 */
#include "kit/ads/BannerSdk.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/ads/AdNetwork.h"

#include <cmath>

namespace kit::ads {

BannerSdk& BannerSdk::Of(Engine& engine) {
    return AdNetwork::Of(engine).banners();
}

BannerSdk::BannerSdk(AdNetwork& network) : network_(network) {}

BannerSdk::~BannerSdk() = default;

void BannerSdk::Initialize(std::function<void(const InitializationStatus&)> onComplete,
                           Handle owner) {
    // Once ready, a further call waits 0 seconds and still reports. Calls made during the first
    // wait each run their own full delay.
    const double latency = initialized_ ? 0.0 : network_.config().initLatency;
    network_.scheduler().After(latency, [this, onComplete = std::move(onComplete), owner] {
        initialized_ = true;
        if (!onComplete)
            return;
        network_.scheduler().Deliver(
            network_.config().initCallbacks,
            [onComplete] {
                onComplete(InitializationStatus{true, "Ready"});
            },
            owner);
    });
}

std::shared_ptr<BannerView> BannerSdk::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                        AdPosition position) {
    // The constructor is private to BannerSdk's friendship, so std::make_shared could not call it.
    // The view keeps `alive_` as a weak pointer and so can tell when the SDK is gone.
    std::shared_ptr<BannerView> view(new BannerView(*this, alive_, adUnitId, size, position));
    // Pruning at each creation keeps the list from growing with views the game has dropped.
    std::erase_if(views_, [](const std::weak_ptr<BannerView>& v) { return v.expired(); });
    views_.push_back(view);
    return view;
}

std::vector<std::shared_ptr<BannerView>> BannerSdk::LiveViews() const {
    std::vector<std::shared_ptr<BannerView>> live;
    ForEachLiveView([&](BannerView& view) { live.push_back(view.shared_from_this()); });
    return live;
}

void BannerSdk::Load(BannerView& view) {
    // The newest number wins: if load 5 is followed by load 6 on the same view, the answer to 5 no
    // longer matches and is ignored.
    const uint64_t request = ++nextRequest_;
    view.request_ = request;
    view.loading_ = true;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    network_.RequestFill(view.adUnitId(), [this, weak, request](const FillResult& result) {
        std::shared_ptr<BannerView> v = weak.lock();
        if (!v || v->destroyed_ || v->request_ != request)
            return;  // dropped, destroyed, or asked again since
        v->loading_ = false;
        services::ServiceScheduler& scheduler = network_.scheduler();
        if (!result.filled) {
            v->loaded_ = false;
            const int code = result.error.code == AdErrorCode::NoNetwork ? LoadAdError::NetworkError
                                                                         : LoadAdError::NoFill;
            scheduler.Raise(result.unit.callbacks, v->onAdFailedToLoad,
                            LoadAdError{code, result.error.message});
            return;
        }
        v->loaded_ = true;
        v->impressionPaid_ = false;
        v->response_ = ResponseInfo{fmt::format("sim-{}", request), result.unit.network};
        // Rounding absorbs floating-point error in the product: 0.002 dollars becomes 2000 micros.
        v->value_ =
            AdValue{std::llround(result.unit.revenue * 1e6), "USD", AdValue::Precision::Estimated};
        scheduler.Raise(result.unit.callbacks, v->onAdLoaded);
        // A hidden view is not paid here; its next Show does it.
        if (v->visible_)
            PayImpression(*v);
    });
}

void BannerSdk::PayImpression(BannerView& view) {
    // Set now rather than in the delayed step, so that a Show in between does not pay the same ad
    // twice.
    view.impressionPaid_ = true;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    network_.scheduler().After(0.0, [this, weak, value = view.value_] {
        std::shared_ptr<BannerView> v = weak.lock();
        if (!v || v->destroyed_)
            return;
        network_.scheduler().Raise(network_.config().Unit(v->adUnitId()).callbacks, v->onAdPaid,
                                   value);
    });
}

}  // namespace kit::ads
