/*
 * Stores a reward code, requests a rewarded video and pays the code from the video's callback.
 */
#include "game/core/IapPanel.h"

#include "engine/log/Log.h"
#include "game/core/AdRequests.h"
#include "game/core/RewardRequests.h"

namespace citydrive {

void IapPanel::ShowRewardedAd(int AdType) {
    // Written before the request, because the callback takes no argument.
    RewardRequests::pendingCode = AdType;
    AdRequests::ShowRewardedVideo(&IapPanel::GiverewaredNow);
}

void IapPanel::GiverewaredNow() {
    RewardRequests::PayPending();
    engine::log::Info("RewardGiven");
}

void IapPanel::HideMedBanner() {
    AdRequests::HideRectBanner();
}

}  // namespace citydrive
