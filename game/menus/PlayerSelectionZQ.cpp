#include "game/menus/PlayerSelectionZQ.h"

#include "engine/core/GameObject.h"

namespace citydrive {

engine::Ref<PlayerSelectionZQ> PlayerSelectionZQ::instance;

void PlayerSelectionZQ::Awake() {
    if (!instance)
        instance = this;
}

void PlayerSelectionZQ::OnDestroy() {
    if (instance.Get() == this)
        instance = nullptr;
}

void PlayerSelectionZQ::OffNoCash() {
    if (notCash)
        notCash->SetActive(false);
}

}  // namespace citydrive
