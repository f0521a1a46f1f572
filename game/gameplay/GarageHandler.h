#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"
#include "game/gameplay/GameplayContext.h"
#include "kit/spawning/PooledSpawner.h"

#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace citydrive {

class CameraRotate;
class SetDistance;

// The open world's garage: its cars shown one at a time on the turntable, each owned or
// locked. A locked car is bought for coins, unlocked by watching its number of rewarded
// videos, or lent once for a video; an owned car is taken out. A car taken out (or lent)
// stands at the game manager's DefaultCarPosition when the garage closes.
//
// A purchase is saved to disk before the garage shows the car as owned, so a crash right after
// loses nothing the player saw bought.
class GarageHandler : public engine::Behaviour {
  public:
    static inline SceneInstance<GarageHandler, &GameplayContext::garage> Instance;
    const engine::InspectableType* inspectable() const override;

    engine::Ref<engine::GameObject> LeftArrow, RightArrow;
    engine::Ref<engine::GameObject> TestDriveOneTime;
    engine::Ref<engine::GameObject> UnlockCarBtn;
    engine::Ref<engine::GameObject> DriveWithVideos;
    engine::Ref<engine::GameObject> SelectBtn;
    engine::Ref<engine::GameObject> LockIcon;
    engine::Ref<engine::GameObject> NoCash;
    engine::Ref<CameraRotate> GarageCamera;
    // The display cars in garage order, each with its SetDistance; the drivable cars of the
    // city built from CarsPrefabs (same order), and their coin prices.
    std::vector<engine::Ref<engine::GameObject>> CarsInGarage;
    std::vector<kit::SpawnTemplate> CarsPrefabs;
    std::vector<int> Prices;
    engine::Ref<engine::Text> VideoCountText;
    engine::Ref<engine::Text> PriceText;  // its parent is the price badge
    engine::Ref<engine::Text> CashText;
    engine::Ref<engine::GameObject> GarageAllThings;  // the turntable set
    engine::Ref<engine::GameObject> CarSelection;     // the garage screen
    engine::Ref<engine::GameObject> GarageBtn;        // on the gameplay screen
    engine::Ref<engine::GameObject> CurrentPlayer;    // the display car on show

    int shownCar() const { return CurrentPlayerNum; }
    bool isOpen() const { return open_; }
    // Car n is owned: car 0 always, the others once unlocked.
    static bool IsOwned(int n);
    // The drivable car n as it stands in the city now, or null before it was first taken out.
    engine::GameObject* DrivableCar(int n) const;

    // ---- Buttons ---------------------------------------------------------------------------
    void OpenGarage();
    void CloseGarage();
    void NextPressed();
    void BackPressed();
    void UnlockSelectedCar();
    void MakeItAd();
    void OneTimeTestDrive();
    void SelectBtnEvent();
    void BuyCar();
    void SetCameraPos();

    // ---- Steps -----------------------------------------------------------------------------
    void ShowCarNow(int val);
    // Buys the car on show for `CarVal` coins; says whether it was bought (and saved).
    bool UnlockCar(int CarVal);
    void OffNocash();
    void GetCarAfterVideos();
    // One rewarded video watched towards car `car`.
    void GetCarAfterVideoNow(int car);
    // The test drive's reward: car `car` lent once.
    void CarInstantiateAfterAd(int car);
    // Takes the car on show out and closes the garage.
    void CarInstantiateDone();

    static constexpr float kNoCashSeconds = 3.0f;
    static constexpr int kFreeEntryAfterMs = 3000;
    // The garage's videos pay by their own callbacks; an interstitial standing in for a
    // missing video pays the pending code instead, so they leave one that grants nothing.
    static constexpr int kNoRewardCode = 29;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // The shared steps of taking out and lending: the drivable car of the shown car at the
    // default car position, free to enter, the garage closed. Null when there is none.
    engine::GameObject* PlaceDrivableCar(int car);
    engine::Async FreeEntryLater(engine::Ref<engine::GameObject> car);
    void ShowOwned(bool owned);
    void ShowCash();
    bool ValidLists() const;
    // Writes the store to disk; a purchase is reported only after this succeeded.
    static bool Commit();

    int SelectPlayerNum = 0;
    int CurrentPlayerNum = 1;
    bool open_ = false;
    std::vector<engine::Ref<engine::GameObject>> drivable_;
};

}  // namespace citydrive
