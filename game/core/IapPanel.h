#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// The store panel's generic reward request: scene buttons pass the reward code they pay.
class IapPanel : public engine::Behaviour {
  public:
    // Writes the pending reward code and asks for a rewarded video paying it.
    void ShowRewardedAd(int AdType);
    // Pays the pending code; the panel may be gone by the time the video ends.
    static void GiverewaredNow();
    // Hides the rectangle ad.
    void HideMedBanner();
};

}  // namespace citydrive
