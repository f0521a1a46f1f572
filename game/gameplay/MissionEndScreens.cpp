/*
 * Handles the end of a level and the saved changes it brings. Enabling the level-complete screen
 * may raise the current mode's unlock key and refreshes the coin label and sound; its buttons then
 * load a scene through Leave, the next button storing the following level first. Enabling the
 * victory screen pays kReward into the wallet and shows the balance, and DoubleReward pays the
 * same amount once more. This work sits in OnEnable, so it runs at each activation, not once per
 * scene.
 */
#include "game/gameplay/MissionEndScreens.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Wallet.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <string>

namespace citydrive {

using namespace engine;
using screens::SetShown;

namespace {

void Write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get())
        t->SetText(text);
}

// Raises an unlock key by 1 when the level just completed is at least its value.
void Unlock(const char* mode, int level, int (*get)(), void (*set)(int)) {
    log::Info("{}{} {}", mode, level, get());
    // With the key at 3, completing level 3 raises it to 4, while completing level 2 leaves it
    // alone. The step is always one: level 5 with the key at 3 also gives 4.
    if (level >= get())
        set(get() + 1);
    log::Info("{}{} {}", mode, level, get());
}

}  // namespace

// ---- Level complete ------------------------------------------------------------------------

void LevelCompleteScript::OnEnable() {
    const int level = PrefsManager::GetCurrentLevel();
    if (level > kLastLevelWithNext)
        SetShown(nextbutton, false);
    if (AudioSource* source = audio.Get())
        engine().Destroy(source);
    Write(allcoin, std::to_string(Wallet::Of(engine()).coins()));
    // Each mode has an unlock key of its own, so progress in one does not open levels in another.
    // A mode outside 0 to 2 unlocks nothing.
    switch (PrefsManager::GetLevelMode()) {
        case 0:
            Unlock("FirstMode", level, &PrefsManager::GetLevelLocking,
                   &PrefsManager::SetLevelLocking);
            break;
        case 1:
            Unlock("SnowMode", level, &PrefsManager::GetSnowLevelLocking,
                   &PrefsManager::SetSnowLevelLocking);
            break;
        case 2:
            Unlock("ThirdMode", level, &PrefsManager::GetDesertLevelLocking,
                   &PrefsManager::SetDesertLevelLocking);
            break;
        default:
            break;
    }
    if (SoundManagerZQ* sound = screens::Sound()) {
        sound->PlayAudio(sound->LevelComplete);
        sound->OffPlayTimmerSound();
    }
}

void LevelCompleteScript::Leave(int buildIndex) {
    if (GameObject* star = starobj.Get())
        engine().Destroy(star);
    SetShown(LOADING, true);
    engine().LoadScene(buildIndex);
}

void LevelCompleteScript::NextButtonEvent() {
    const int current = engine().activeScene().buildIndex();
    PrefsManager::SetCurrentLevel(PrefsManager::GetCurrentLevel() + 1);
    // The level was raised just above, so this tests the new number. On a match the previous scene
    // in build order is loaded with the mode-selection flag set; otherwise the same scene loads
    // again with the new level stored.
    const bool backToModes =
        PrefsManager::GetLevelMode() == 1 && PrefsManager::GetCurrentLevel() == kSecondModeEnd;
    if (backToModes)
        PrefsManager::SetComeForModeSelection(1);
    Leave(backToModes ? current - 1 : current);
    gameObject().SetActive(false);
    screens::PlayClick();
    engine().SetTimeScale(1.0f);
}

void LevelCompleteScript::ReplayButtonEvent() {
    Leave(engine().activeScene().buildIndex());
    gameObject().SetActive(false);
    screens::PlayClick();
    engine().SetTimeScale(1.0f);
}

void LevelCompleteScript::RedirectHome() {
    engine().SetTimeScale(1.0f);
    // Goes to the scene just before this one in build order and leaves the saved level as it is.
    Leave(engine().activeScene().buildIndex() - 1);
    screens::PlayClick();
}

// ---- Victory -------------------------------------------------------------------------------

void VctroyScript::ShowBalance(bool coinBar) {
    const std::string balance = std::to_string(Wallet::Of(engine()).coins());
    Write(TotalCash, balance);
    // The bar outside this screen is written only on request, which lets DoubleRewardSteps update
    // the total at once and the bar after its delay.
    if (UiManagerObject_ZQ* ui = coinBar ? UiManagerObject_ZQ::instance.Get() : nullptr)
        Write(ui->CoinBarText, balance);
}

void VctroyScript::OnEnable() {
    Write(TimeReward, std::to_string(kReward));
    Wallet::Of(engine()).Earn(kReward);
    ShowBalance(true);
}

void VctroyScript::AskDoubleReward() {
    // Only asks for the video; the payment itself is made in DoubleReward.
    AdRequests::ShowRewardedVideo(kRewardCode);
}

void VctroyScript::DoubleReward() {
    engine().async().Start(DoubleRewardSteps(), handle());
}

Async VctroyScript::DoubleRewardSteps() {
    // Hidden before the payment and the wait, so the button is already gone while the steps run.
    SetShown(DoubleRewardBtn, false);
    Wallet::Of(engine()).Earn(kReward);
    ShowBalance(false);
    // Shows both payments together, the one from OnEnable and the one just made: a kReward of 100,
    // say, would read 200.
    Write(TimeReward, std::to_string(2 * kReward));
    co_await Delay{kRefreshDelayMs};
    ShowBalance(true);
}

}  // namespace citydrive
