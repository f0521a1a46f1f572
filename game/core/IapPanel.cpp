#include "game/core/IapPanel.h"

#include "engine/log/Log.h"
#include "game/ads/MaxSDK_Handler.h"
#include "game/core/Data_ZQ.h"

namespace citydrive {

void IapPanel::ShowRewardedAd(int AdType) {
    Data_ZQ::AdType = AdType;
    if (MaxSDK_Handler* ads = MaxSDK_Handler::Instance.Get())
        ads->ShowRewardedAd(&IapPanel::GiverewaredNow);
}

void IapPanel::GiverewaredNow() {
    Data_ZQ::RewardedAdWatched();
    engine::log::Info("RewardGiven");
}

}  // namespace citydrive
