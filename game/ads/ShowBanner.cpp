/*
 * Asks for the rectangle ad when enabled and withdraws it when disabled.
 */
#include "game/ads/ShowBanner.h"

#include "game/core/AdRequests.h"

namespace citydrive {

void ShowBanner::OnEnable() {
    AdRequests::ShowRectBanner();
}

void ShowBanner::OnDisable() {
    AdRequests::HideRectBanner();
}

}  // namespace citydrive
