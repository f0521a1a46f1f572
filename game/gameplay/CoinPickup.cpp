/*
 * Runs a coin pickup as a coroutine that shows the effect, calls up the screens, pays the wallet
 * and hides the coin, then brings the coin back after a wait, which is not reached if the first
 * part fails, since that error is reported and thrown on.
 */
#include "game/gameplay/CoinPickup.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Task.h"
#include "game/core/Wallet.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/analytics/GameAnalytics.h"

#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;

Task CoinPickup::Collect(Behaviour& collector, Ref<GameObject> coin, Ref<GameObject> effect,
                         const char* hideEffect) {
    try {
        if (effect)
            effect->SetActive(true);
        UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
        if (!screens)
            throw std::logic_error("the gameplay screens are missing");
        screens->ShowRandomButttons();
        // hideEffect has to name a method registered on the collector.
        collector.Invoke(hideEffect, kEffectSeconds);
        // The screens' coin bar follows the wallet.
        Wallet::Of(collector.engine()).Earn(kCoinValue);
        if (coin)
            coin->SetActive(false);
    } catch (const std::exception& e) {
        kit::analytics::GameAnalytics::Of(collector.engine())
            .NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                           std::string("Exception at Vehicle TriggerCashCollect  ") + e.what());
        throw;
    }
    co_await WaitForSeconds(kAwaySeconds);
    // Checked again because the coin may have been destroyed during the wait.
    if (coin)
        coin->SetActive(true);
}

}  // namespace citydrive
