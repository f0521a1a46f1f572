#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace citydrive {

// One selection item's stat values, one per stat bar, 0..100.
struct Specification {
    std::vector<int> Values;
};

// The menu's selection screen: browsing the items on the turntable, each with its price, lock
// and stat bars; buying one with coins or trying it once after a video; and the moves between
// the menu, selection and level selection canvases. The item chosen is the player's vehicle
// in gameplay ("SELECTEDPlayer").
class PlayerSelectionZQ : public engine::Behaviour {
  public:
    static engine::Ref<PlayerSelectionZQ> instance;

    const engine::InspectableType* inspectable() const override;

    std::vector<Specification> SpecificationValue;                  // per item
    std::vector<engine::Ref<engine::GameObject>> sp_bar;            // each carries `filled`
    std::vector<int> Prices;                                        // coins, per item
    std::vector<engine::Ref<engine::GameObject>> selectedDogArray;  // the items on show
    engine::Ref<engine::GameObject> nextBtn, backBtn;
    engine::Ref<engine::GameObject> dogSelectionCanvas, menuCanvas, levelSelectionCanvas;
    engine::Ref<engine::GameObject> lockSprite;
    engine::Ref<engine::GameObject> LOADING;  // a scene loader among its children
    engine::Ref<engine::GameObject> Play;
    engine::Ref<engine::GameObject> notCash;        // the not-enough-coins popup
    engine::Ref<engine::GameObject> successPannel;  // shown for kSuccessSeconds
    engine::Ref<engine::GameObject> unlockPlayerButton, TestDriveButton;
    engine::Ref<engine::GameObject> MainNextBack;
    engine::Ref<engine::GameObject> LoadingAdAcsreen, FakeLoading;
    engine::Ref<engine::Text> coinText, coinText2, ls_cointext;
    engine::Ref<engine::Text> PriceText;  // its parent is the price badge

    // Buttons.
    void OnNextPressed();
    void OnBackPressed();
    void UnlockSelectedDog();
    void Ps_PlayEvent();
    void BackToMainCanvas();
    void BackFromLevelScreen();
    void ForTutorialPlay();
    void SetLevelValue(int lValue);
    void OffNoCash();
    void Offsuccess();
    // Asks for the test drive's video (reward code 5).
    void TestDriveWithVideo();

    // The menu's way in: the menu hidden, the item screen at the saved item; and back.
    void OpenSelection();
    void ExitSelection();

    // From the menu and the reward dispatch.
    void RedirectToDogSelection();
    void SelectDogPlay();
    void TestDrive();

    void ShowPlayerNow(int val);
    // Buys the item on show for `dogVal` coins; false when the balance is short or the
    // purchase could not be saved (then nothing changes).
    bool UnlockDog(int dogVal);

    int ActivePlayer() const { return ActivePlayervalue; }
    // Item 0 is everyone's; any other once bought.
    static bool IsOwned(int item);

    static constexpr float kSuccessSeconds = 3.0f;
    static constexpr int kTestDriveCode = 5;
    static constexpr const char* kGameplayScene = "GamePlay_ZQ";

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Success_purchase();
    void GoToLevelSelect();
    void LoadGamePlay();
    void ShowCoins();
    int LastItem() const { return static_cast<int>(selectedDogArray.size()) - 1; }

    int selectedPlayerValue = 0;
    int ActivePlayervalue = 1;
    bool isReadyForPurchase = false;
    engine::Ref<engine::GameObject> CurrentPlayer;
};

}  // namespace citydrive
