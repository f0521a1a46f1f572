#include "game/gameplay/CoinPickup.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Task.h"
#include "engine/ui/Text.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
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
        collector.Invoke(hideEffect, kEffectSeconds);
        PrefsManager::SetCoinsValue(PrefsManager::GetCoinsValue() + kCoinValue);
        if (coin)
            coin->SetActive(false);
        LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
        if (!level || !level->coinBar)
            throw std::logic_error("the coin bar is missing");
        Text* text = level->coinBar->GetComponentInChildren<Text>(true);
        if (!text)
            throw std::logic_error("the coin bar has no text");
        text->SetText(std::to_string(PrefsManager::GetCoinsValue()));
    } catch (const std::exception& e) {
        kit::analytics::GameAnalytics::Of(collector.engine())
            .NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                           std::string("Exception at Vehicle TriggerCashCollect  ") + e.what());
        throw;
    }
    co_await WaitForSeconds(kAwaySeconds);
    if (coin)
        coin->SetActive(true);
}

}  // namespace citydrive
