#include "game/menus/PlayerSelectionZQ.h"

#include "engine/core/GameObject.h"
#include "game/core/SoundManagerZQ.h"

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

namespace {

void Click() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayOneShotSounds(sound->click);
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.Get())
        go->SetActive(shown);
}

}  // namespace

void PlayerSelectionZQ::SelectDogPlay() {
    Click();
    Show(levelSelectionCanvas, true);
}

void PlayerSelectionZQ::RedirectToDogSelection() {
    Click();
    Show(menuCanvas, false);
    SelectDogPlay();
}

void PlayerSelectionZQ::BackToMainCanvas() {
    Click();
    Show(levelSelectionCanvas, false);
    Show(menuCanvas, true);
}

}  // namespace citydrive
