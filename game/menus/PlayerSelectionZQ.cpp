/*
 * Runs the item selection screen by switching objects on and off as the player browses, buys, test
 * drives or moves on to the levels. Browsing goes through ShowPlayerNow, which redraws lock,
 * price, buttons and stat bars for one index and records it as the saved selection.
 * ActivePlayervalue and selectedPlayerValue both hold that index once it is shown; buying reads
 * the first, the next and back buttons read the second. A purchase changes coins and unlock flags
 * together and puts them back if the save fails.
 */
#include "game/menus/PlayerSelectionZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/ChosenVehicle.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "game/core/Wallet.h"
#include "game/menus/MenuParts.h"
#include "game/menus/filled.h"
#include "kit/sceneloader/SceneLoader.h"

#include <string>

namespace citydrive {

using namespace engine;

engine::Ref<PlayerSelectionZQ> PlayerSelectionZQ::instance;

namespace {

using menus::PlayClick;
using menus::Show;

// The price badge is reached through its label's parent. A missing label or one without a parent
// gives null, which callers test before use.
GameObject* Parent(const Ref<Text>& text) {
    if (!text)
        return nullptr;
    Transform* parent = text->transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

}  // namespace

const InspectableType* PlayerSelectionZQ::inspectable() const {
    static const InspectableType type{
        "PlayerSelectionZQ",
        {Field<PlayerSelectionZQ>("shown",
                                  [](const PlayerSelectionZQ& p) { return p.ActivePlayervalue; }),
         Field<PlayerSelectionZQ>(
             "browse", [](const PlayerSelectionZQ& p) { return p.selectedPlayerValue; })}};
    return &type;
}

// Both the lock display and the choice of buttons in ShowPlayerNow hang on this answer.
bool PlayerSelectionZQ::IsOwned(int item) {
    return SelectionItemOwned(item);
}

void PlayerSelectionZQ::Awake() {
    if (!instance)
        instance = this;
    // Invoke finds its target by this name, so the string must match the one used in
    // Success_purchase.
    Method("Offsuccess", [this] { Offsuccess(); });
}

void PlayerSelectionZQ::Start() {
    ShowCoins();
    // Puts the clock back to normal speed, whatever scale was set before this screen started.
    engine().SetTimeScale(1.0f);
}

void PlayerSelectionZQ::OnDestroy() {
    // A second copy being destroyed must not clear the reference to the one that registered first.
    if (instance.Get() == this)
        instance = nullptr;
}

void PlayerSelectionZQ::Update() {
    // Polled every frame, so a balance changed elsewhere appears without anyone notifying this
    // screen.
    ShowCoins();
}

void PlayerSelectionZQ::ShowCoins() {
    const std::string coins = std::to_string(Wallet::Of(engine()).coins());
    for (const Ref<Text>& label : {coinText, coinText2, ls_cointext})
        if (label)
            label->SetText(coins);
}

void PlayerSelectionZQ::ShowPlayerNow(int val) {
    // With an empty list LastItem() is -1, so even index 0 is refused and the indexing further
    // down is not reached.
    if (val < 0 || val > LastItem()) {
        log::Warn("Selection item {} does not exist; {} items", val, selectedDogArray.size());
        return;
    }
    ActivePlayervalue = val;
    if (PriceText && val < static_cast<int>(Prices.size()))
        PriceText->SetText(std::to_string(Prices[size_t(val)]));
    GameObject* badge = Parent(PriceText);
    const bool owned = IsOwned(val);
    Show(lockSprite, !owned);
    if (badge)
        badge->SetActive(!owned);
    Show(Play, owned);
    Show(unlockPlayerButton, !owned);
    Show(TestDriveButton, !owned);
    // This loop covers the whole list, the chosen item included, so that item has to be shown
    // after it.
    for (const Ref<GameObject>& item : selectedDogArray)
        Show(item, false);
    // Recorded while browsing, for locked items too, which is how OpenSelection and
    // BackFromLevelScreen return to the item last shown.
    PrefsManager::SetSelectedPlayerValue(val);
    CurrentPlayer = selectedDogArray[size_t(val)];
    Show(CurrentPlayer, true);
    if (val < static_cast<int>(SpecificationValue.size())) {
        const std::vector<int>& values = SpecificationValue[size_t(val)].Values;
        // Bars and values are paired up to the shorter of the two lists. SetEndpoint empties a bar
        // first, so the fill replays each time an item is shown.
        for (size_t k = 0; k < sp_bar.size() && k < values.size(); ++k)
            if (sp_bar[k])
                if (auto* bar = sp_bar[k]->GetComponent<filled>())
                    bar->SetEndpoint(values[k]);
    }
    // With four items, index 3 hides the next button, index 0 hides the back button, and 1 and 2
    // show both.
    if (val == LastItem()) {
        Show(nextBtn, false);
        Show(backBtn, true);
    } else {
        Show(nextBtn, true);
        Show(backBtn, val != 0);
    }
    selectedPlayerValue = val;
}

void PlayerSelectionZQ::OnNextPressed() {
    PlayClick();
    if (selectedPlayerValue < LastItem())
        ShowPlayerNow(selectedPlayerValue + 1);
}

void PlayerSelectionZQ::OnBackPressed() {
    PlayClick();
    if (selectedPlayerValue > 0)
        ShowPlayerNow(selectedPlayerValue - 1);
}

void PlayerSelectionZQ::UnlockSelectedDog() {
    if (ActivePlayervalue >= 0 && ActivePlayervalue < static_cast<int>(Prices.size()))
        UnlockDog(Prices[size_t(ActivePlayervalue)]);
}

// The price comes in as an argument but the item is taken from ActivePlayervalue, so a caller must
// pass the price of the item on show. A short balance opens the popup before anything is changed.
bool PlayerSelectionZQ::UnlockDog(int dogVal) {
    PlayClick();
    const int n = ActivePlayervalue;
    Wallet& wallet = Wallet::Of(engine());
    if (!wallet.CanAfford(dogVal)) {
        Show(notCash, true);
        return false;
    }
    // Read before it is overwritten, because the rollback below needs the old value.
    const int lastBefore = PrefsManager::GetLastJeepUnlock();
    wallet.Spend(dogVal);
    PrefsManager::SetPlayerState(n, 1);
    PrefsManager::SetLastJeepUnlock(n);
    if (!PlayerPrefs::Save()) {
        // Not on disk: the coins go back and the item stays locked.
        log::Error("The purchase of selection item {} could not be saved; it is not made", n);
        PrefsManager::SetPlayerState(n, 0);
        PrefsManager::SetLastJeepUnlock(lastBefore);
        wallet.Earn(dogVal);
        return false;
    }
    Success_purchase();
    isReadyForPurchase = true;
    Show(Play, true);
    Show(unlockPlayerButton, false);
    Show(TestDriveButton, false);
    return true;
}

void PlayerSelectionZQ::Success_purchase() {
    Show(successPannel, true);
    Invoke("Offsuccess", kSuccessSeconds);
    Show(lockSprite, false);
    Show(unlockPlayerButton, false);
    if (GameObject* badge = Parent(PriceText))
        badge->SetActive(false);
    Show(Play, true);
    ShowCoins();
}

void PlayerSelectionZQ::Offsuccess() {
    Show(successPannel, false);
}

void PlayerSelectionZQ::OffNoCash() {
    Show(notCash, false);
}

// Nothing is unlocked at this point; TestDrive does that work when the reward dispatch calls it.
void PlayerSelectionZQ::TestDriveWithVideo() {
    PlayClick();
    AdRequests::ShowRewardedVideo(kTestDriveCode);
}

// Dresses the screen as if the item were owned, yet spends no coins and does not call
// SetPlayerState. The saved selection and AllowTestDrive must be given the same index, so that the
// vehicle allowed is the one selected.
void PlayerSelectionZQ::TestDrive() {
    Show(lockSprite, false);
    if (GameObject* badge = Parent(PriceText))
        badge->SetActive(false);
    Show(Play, true);
    Show(unlockPlayerButton, false);
    Show(TestDriveButton, false);
    PrefsManager::SetSelectedPlayerValue(selectedPlayerValue);
    AllowTestDrive(selectedPlayerValue);
    SelectDogPlay();
}

void PlayerSelectionZQ::SelectDogPlay() {
    PlayClick();
    Show(levelSelectionCanvas, true);
}

// Leads to level selection, not to the item screen, whatever its name suggests; OpenSelection is
// the way to the items.
void PlayerSelectionZQ::RedirectToDogSelection() {
    PlayClick();
    Show(menuCanvas, false);
    SelectDogPlay();
}

void PlayerSelectionZQ::OpenSelection() {
    PlayClick();
    Show(menuCanvas, false);
    Show(dogSelectionCanvas, true);
    Show(MainNextBack, true);
    // A saved index outside the list falls back to item 0: with five items, a saved 7 or -1 shows
    // item 0.
    const int saved = PrefsManager::GetSelectedPlayerValue();
    ShowPlayerNow(saved >= 0 && saved <= LastItem() ? saved : 0);
}

void PlayerSelectionZQ::ExitSelection() {
    PlayClick();
    for (const Ref<GameObject>& item : selectedDogArray)
        Show(item, false);
    Show(dogSelectionCanvas, false);
    Show(menuCanvas, true);
}

void PlayerSelectionZQ::Ps_PlayEvent() {
    PlayClick();
    GoToLevelSelect();
}

// Hides the items itself, since SelectDogPlay switches the level canvas on without switching
// anything off.
void PlayerSelectionZQ::GoToLevelSelect() {
    for (const Ref<GameObject>& item : selectedDogArray)
        Show(item, false);
    if (ls_cointext)
        ls_cointext->SetText(std::to_string(Wallet::Of(engine()).coins()));
    SelectDogPlay();
}

void PlayerSelectionZQ::BackToMainCanvas() {
    PlayClick();
    Show(levelSelectionCanvas, false);
    Show(menuCanvas, true);
    Show(FakeLoading, true);
}

void PlayerSelectionZQ::BackFromLevelScreen() {
    PlayClick();
    Show(levelSelectionCanvas, false);
    Show(dogSelectionCanvas, true);
    const int saved = PrefsManager::GetSelectedPlayerValue();
    ShowPlayerNow(saved >= 0 && saved <= LastItem() ? saved : 0);
    Show(MainNextBack, true);
    selectedPlayerValue = ActivePlayervalue;
}

void PlayerSelectionZQ::ForTutorialPlay() {
    Show(levelSelectionCanvas, true);
    Show(LOADING, true);
    Show(menuCanvas, false);
    PrefsManager::SetGameMode("challange");
    PrefsManager::SetCurrentLevel(1);
    PrefsManager::SetLevelMode(0);
}

void PlayerSelectionZQ::LoadGamePlay() {
    Show(LOADING, true);
    // Prefers the loader found under LOADING; without that object or a loader in it, the engine
    // loads the scene directly.
    auto* loader = LOADING ? LOADING->GetComponentInChildren<kit::SceneLoader>(true) : nullptr;
    if (loader)
        loader->LoadScene(kGameplayScene);
    else
        engine().LoadScene(kGameplayScene);
}

void PlayerSelectionZQ::SetLevelValue(int lValue) {
    LoadGamePlay();
    PlayClick();
    PrefsManager::SetCurrentLevel(lValue);
}

}  // namespace citydrive
