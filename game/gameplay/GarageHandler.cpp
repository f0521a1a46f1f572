/*
 * Runs the open world's garage: browsing the display cars, paying for them with coins or watched
 * videos, and standing a drivable one in the city. One index names a display car, its template,
 * its price and its slot in drivable_, so the lists must stay parallel. ShowCarNow sets the index
 * that the buttons then act on. Both ways of paying change the stored values, call Commit and put
 * the values back if the save fails. Taking out and lending both go through PlaceDrivableCar,
 * which closes the garage if it is still open.
 */
#include "game/gameplay/GarageHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/RewardRequests.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/garage/CameraRotate.h"
#include "game/garage/SetDistance.h"
#include "game/vehicles/VehicleExtras.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/analytics/GameAnalytics.h"

#include <algorithm>
#include <string>

namespace citydrive {

using namespace engine;

namespace {

constexpr float kTakenOutDrag = 25.0f;

using screens::PlayClick;

void Show(const Ref<GameObject>& object, bool shown) {
    screens::SetShown(object, shown);
}

void ReportAd(Engine& engine, kit::analytics::AdType type, std::string_view placement) {
    kit::analytics::GameAnalytics::Of(engine).NewAdEvent(kit::analytics::AdAction::RewardReceived,
                                                         type, "Admob", placement);
}

// Every get-in prompt, free and by video: none is offered while the garage is open.
constexpr Ref<GameObject> UiManagerObject_ZQ::*kEntryPrompts[] = {
    &UiManagerObject_ZQ::GetInCar,     &UiManagerObject_ZQ::GetInCarOnVideo,
    &UiManagerObject_ZQ::GetInBike,    &UiManagerObject_ZQ::GetInBikeOnVideo,
    &UiManagerObject_ZQ::GetInBiCycle, &UiManagerObject_ZQ::GetInBiCycleOnVideo,
    &UiManagerObject_ZQ::HeliGetIn,    &UiManagerObject_ZQ::HeliGetInOnVideo,
};

// The fuel bar is the car's; it has no place over the garage.
void ShowFuelBar(UiManagerObject_ZQ& ui, bool shown) {
    if (!ui.fuelBar)
        return;
    // With its gauge, when it sits on one.
    Transform* back = ui.fuelBar->transform().parent();
    // An Image on the parent is what marks it as a gauge. Without one only the bar itself is
    // switched, so a plain container is not hidden along with whatever else it holds.
    GameObject& bar = back && back->gameObject().GetComponent<Image>() ? back->gameObject()
                                                                       : ui.fuelBar->gameObject();
    bar.SetActive(shown);
}

}  // namespace

const InspectableType* GarageHandler::inspectable() const {
    static const InspectableType type{
        "GarageHandler",
        {Field<GarageHandler>("shownCar",
                              [](const GarageHandler& g) { return g.CurrentPlayerNum; }),
         Field<GarageHandler>("open", [](const GarageHandler& g) { return g.open_; })},
        nullptr};
    return &type;
}

void GarageHandler::Awake() {
    Instance = this;
    // Registered by name because UnlockCar schedules it through Invoke with the same text; the two
    // strings must match.
    Method("OffNocash", [this] { OffNocash(); });
    // A mismatch is only logged here. OpenGarage and ShowCarNow test the lists again and return,
    // which is what keeps the garage shut.
    if (!ValidLists())
        log::Error(
            "The garage's lists differ in length: {} display cars, {} drivable cars, {} "
            "prices; the garage shows nothing",
            CarsInGarage.size(), CarsPrefabs.size(), Prices.size());
    // One empty slot for each template; PlaceDrivableCar fills a slot the first time its car is
    // taken out.
    drivable_.resize(CarsPrefabs.size());
}

void GarageHandler::OnDestroy() {
    // Only the registered garage clears the slot, so one destroyed late does not unregister its
    // successor.
    if (Instance.Get() == this)
        Instance = nullptr;
}

bool GarageHandler::ValidLists() const {
    // Lengths 3, 3 and 3 pass; 3, 3 and 2 do not. Empty lists fail too, so code behind this check
    // can count on a car 0.
    return !CarsInGarage.empty() && CarsInGarage.size() == CarsPrefabs.size() &&
           CarsPrefabs.size() == Prices.size();
}

bool GarageHandler::IsOwned(int n) {
    // Car 0 needs no stored state, so a new player has a car to take out from the start.
    return n == 0 || PrefsManager::GetPlayerStateForGarage(n) != 0;
}

GameObject* GarageHandler::DrivableCar(int n) const {
    // Null covers three cases: an index out of range, a car not built yet, and one destroyed
    // since.
    return n >= 0 && n < static_cast<int>(drivable_.size()) ? drivable_[size_t(n)].Get() : nullptr;
}

bool GarageHandler::Commit() {
    // On false the changed values are still in memory, and a later save would write them, so the
    // caller must set them back.
    if (PlayerPrefs::Save())
        return true;
    log::Error("The garage could not save the purchase; it is not made");
    return false;
}

// ---- Showing a car ----------------------------------------------------------------------------

void GarageHandler::ShowOwned(bool owned) {
    Show(LockIcon, !owned);
    // The price and the video count sit on badges of their own, shown with a locked car.
    for (Text* label : {PriceText.Get(), VideoCountText.Get()})
        if (label)
            if (Transform* badge = label->transform().parent())
                badge->gameObject().SetActive(!owned);
    Show(SelectBtn, owned);
    Show(UnlockCarBtn, !owned);
    Show(TestDriveOneTime, !owned);
    Show(DriveWithVideos, !owned);
}

void GarageHandler::ShowCash() {
    if (CashText)
        CashText->SetText(std::to_string(Wallet::Of(engine()).coins()));
}

void GarageHandler::ShowCarNow(int val) {
    // An index out of range changes nothing, neither the screen nor the stored selection.
    if (!ValidLists() || val < 0 || val >= static_cast<int>(CarsInGarage.size()))
        return;
    CurrentPlayerNum = val;
    if (PriceText)
        PriceText->SetText(std::to_string(Prices[size_t(val)]));
    ShowOwned(IsOwned(val));
    // All are hidden before one is shown, so a single display car stands on the turntable
    // whichever was there before.
    for (const Ref<GameObject>& car : CarsInGarage)
        Show(car, false);
    // Browsing alone moves the stored selection, to a locked car as well; ownership is kept
    // separately.
    PrefsManager::SetSelectedCarValue(val);
    CurrentPlayer = CarsInGarage[size_t(val)];
    Show(CurrentPlayer, true);
    const int last = static_cast<int>(CarsInGarage.size()) - 1;
    // With five cars, car 0 offers only the right arrow, cars 1 to 3 both, and car 4 only the
    // left.
    if (val == last) {
        Show(RightArrow, false);
        Show(LeftArrow, true);
    } else {
        Show(RightArrow, true);
        Show(LeftArrow, val != 0);
    }
    // The arrows step from this number while buying and taking out use CurrentPlayerNum. They
    // start out different, 0 and 1, and agree from the first car shown.
    SelectPlayerNum = val;
    SetDistance* orbit = CurrentPlayer ? CurrentPlayer->GetComponent<SetDistance>() : nullptr;
    if (GarageCamera) {
        // The camera gets its new target before it is told to move, otherwise it would still hold
        // the previous car. The target is null when the display car has no SetDistance.
        GarageCamera->CurrentCar = orbit;
        GarageCamera->SetMianPos();
    }
    ShowCash();
    if (orbit)
        orbit->Refresh();  // the video label
}

void GarageHandler::NextPressed() {
    PlayClick();
    // There is no wrapping round: on the last car the click sounds and nothing changes.
    if (SelectPlayerNum < static_cast<int>(CarsInGarage.size()) - 1)
        ShowCarNow(SelectPlayerNum + 1);
}

void GarageHandler::BackPressed() {
    PlayClick();
    if (SelectPlayerNum > 0)
        ShowCarNow(SelectPlayerNum - 1);
}

void GarageHandler::BuyCar() {
    // Spends nothing: it shows the current car again, which refreshes price, buttons and coins.
    // The purchase itself is made in UnlockCar.
    ShowCarNow(CurrentPlayerNum);
}

void GarageHandler::SetCameraPos() {
    // Moves no camera; only the coin text is brought up to date.
    ShowCash();
}

// ---- Opening and closing ----------------------------------------------------------------------

void GarageHandler::OpenGarage() {
    GameManager* manager = GameManager::Instance.Get();
    // The garage is a place the player walks into: not from a vehicle.
    if (manager && manager->TpsStatus != PlayerStatus::ThirdPerson)
        return;
    // Tested before anything is switched, so unusable lists leave the gameplay screen as it was.
    if (!ValidLists())
        return;
    // The room first: its camera moves to the car shown only once it is on.
    Show(GarageAllThings, true);
    const int last = PrefsManager::GetLastCarUnlock();
    // The garage opens on the car unlocked last. A stored number that no longer fits, say 7 with
    // five cars, falls back to car 0.
    ShowCarNow(last >= 0 && last < static_cast<int>(CarsInGarage.size()) ? last : 0);
    Show(CarSelection, true);
    Show(GarageBtn, false);
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (ui) {
        ui->HideGamePlay();
        ui->boolTrigger = true;
        Show(ui->ThirdPersonControls, false);
        for (auto prompt : kEntryPrompts)
            Show(ui->*prompt, false);
        ShowFuelBar(*ui, false);
        UiManagerObject_ZQ::OnAnyPannelAppear();  // the stick lets go
    }
    if (manager)
        Show(manager->TpsCamera, false);
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        Show(level->coinBar, false);
    // PlaceDrivableCar reads this to decide whether to close the garage, and GetCarAfterVideoNow
    // to decide whether to redraw it.
    open_ = true;
}

void GarageHandler::CloseGarage() {
    Show(CarSelection, false);
    Show(GarageBtn, true);
    Show(GarageAllThings, false);
    GameManager* manager = GameManager::Instance.Get();
    if (manager)
        Show(manager->TpsCamera, true);
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get()) {
        // The player reappears, and with it the prompt of a vehicle in reach.
        ui->ShowGamePlay();
        ui->boolTrigger = false;
        ShowFuelBar(*ui, true);
        // The on-foot controls return only to a player on foot; with no game manager the player
        // counts as on foot.
        if (!manager || manager->TpsStatus == PlayerStatus::ThirdPerson)
            Show(ui->ThirdPersonControls, true);
    }
    open_ = false;
}

// ---- Buying -------------------------------------------------------------------------------

void GarageHandler::UnlockSelectedCar() {
    // The current number starts at 1 before any car has been shown, so a shorter price list has to
    // be ruled out here.
    if (CurrentPlayerNum >= 0 && CurrentPlayerNum < static_cast<int>(Prices.size()))
        UnlockCar(Prices[size_t(CurrentPlayerNum)]);
}

bool GarageHandler::UnlockCar(int CarVal) {
    PlayClick();
    const int n = CurrentPlayerNum;
    Wallet& wallet = Wallet::Of(engine());
    // The coins are taken first. A refusal leaves the stored values untouched and shows the
    // notice, which OffNocash hides after three seconds.
    if (!wallet.Spend(CarVal)) {
        Show(NoCash, true);
        Invoke("OffNocash", kNoCashSeconds);
        return false;
    }
    // Read before it is overwritten, because a failed save has to restore it.
    const int lastBefore = PrefsManager::GetLastCarUnlock();
    PrefsManager::SetPlayerStateForGarage(n, 1);
    PrefsManager::SetLastCarUnlock(n);
    if (!Commit()) {
        // Not on disk: the coins go back and the car stays locked.
        PrefsManager::SetPlayerStateForGarage(n, 0);
        PrefsManager::SetLastCarUnlock(lastBefore);
        // With 500 coins and a price of 300, Spend leaves 200 and this brings the balance back to
        // 500.
        wallet.Earn(CarVal);
        ShowCash();
        return false;
    }
    ShowCash();
    ShowOwned(true);
    return true;
}

void GarageHandler::OffNocash() {
    Show(NoCash, false);
}

void GarageHandler::MakeItAd() {
    GetCarAfterVideos();
}

void GarageHandler::GetCarAfterVideos() {
    RewardRequests::pendingCode = kNoRewardCode;
    // The reward may arrive after the garage is gone or another car is on show. The weak reference
    // covers the first case, and the car number fixed at the press covers the second.
    AdRequests::ShowRewardedVideo([garage = Ref<GarageHandler>(this), car = CurrentPlayerNum] {
        if (GarageHandler* live = garage.Get())
            live->GetCarAfterVideoNow(car);
    });
}

void GarageHandler::GetCarAfterVideoNow(int car) {
    // A video that finishes after the car was unlocked is not counted and does not take the car
    // out again.
    if (car < 0 || car >= static_cast<int>(CarsInGarage.size()) || IsOwned(car))
        return;
    ReportAd(engine(), kit::analytics::AdType::RewardedVideo, "Get_Car_From_Garage_In_City");
    const int watched = PrefsManager::GetCarVideos(car) + 1;
    PrefsManager::SetCarVideos(car, watched);
    SetDistance* orbit = CarsInGarage[size_t(car)]
                             ? CarsInGarage[size_t(car)]->GetComponent<SetDistance>()
                             : nullptr;
    // With TotalVideos at 3 and two videos stored, this one makes 3 and unlocks; with one stored
    // it makes 2 and the car stays locked. A display car without a SetDistance gathers videos but
    // is not unlocked by them.
    const bool unlocked = orbit && watched >= orbit->TotalVideos;
    const int lastBefore = PrefsManager::GetLastCarUnlock();
    if (unlocked) {
        PrefsManager::SetPlayerStateForGarage(car, 1);
        PrefsManager::SetLastCarUnlock(car);
    }
    // A plain count is saved as carefully as an unlock: if the save fails, the video is taken off
    // again and nothing on the screen changes.
    if (!Commit()) {
        PrefsManager::SetCarVideos(car, watched - 1);
        if (unlocked) {
            PrefsManager::SetPlayerStateForGarage(car, 0);
            PrefsManager::SetLastCarUnlock(lastBefore);
        }
        return;
    }
    // The labels and buttons belong to the car on show, so they are redrawn only if that is still
    // this car. Otherwise just the car's own count is updated.
    const bool shown = open_ && car == CurrentPlayerNum;
    if (orbit && shown)
        orbit->Refresh();
    else if (orbit)
        orbit->CurrentVideo = watched;
    if (!unlocked)
        return;
    // CarInstantiateDone takes out the current car, which this test has shown to be the one paid
    // for. If the player has moved on, the car is owned but not brought out.
    if (shown) {
        ShowOwned(true);
        CarInstantiateDone();
    }
}

// ---- Taking a car out -------------------------------------------------------------------------

GameObject* GarageHandler::PlaceDrivableCar(int n) {
    GameManager* manager = GameManager::Instance.Get();
    if (!manager || n < 0 || n >= static_cast<int>(CarsPrefabs.size())) {
        log::Warn("The garage has no game manager or no car {} to take out", n);
        return nullptr;
    }
    // The templates may have grown since Awake; resizing adds empty slots and keeps the cars
    // already built.
    if (drivable_.size() < CarsPrefabs.size())
        drivable_.resize(CarsPrefabs.size());
    // One lent car at a time: another car taken out replaces the trial car still standing.
    GameObject* special = manager->SpecialCar.Get();
    auto isTrial = [](GameObject* car) {
        const auto* properties = car ? car->GetComponent<VehicleProperties>() : nullptr;
        return properties && properties->IsOneTimeTrile;
    };
    GameObject* car = drivable_[size_t(n)].Get();
    // Only a lent car is removed; an owned one stays in the city. Its scheduled removal is
    // cancelled before SpecialCar comes to name another car.
    if (special && isTrial(special)) {
        manager->CancelInvoke("SpecialCarDestroy");
        engine().Destroy(special);
        // The slot may still refer to the object just given up for destruction, so the local is
        // cleared and a fresh car is built below.
        if (special == car)
            car = nullptr;
    }
    Vec3 position(0.0f);
    Quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    // Without a default place the car stands at the world's origin.
    if (manager->DefaultCarPosition) {
        position = manager->DefaultCarPosition->position();
        rotation = manager->DefaultCarPosition->rotation();
    }
    if (!car) {
        // An empty template or a failed build returns before the slot and SpecialCar are set.
        if (!CarsPrefabs[size_t(n)].make)
            return nullptr;
        car = CarsPrefabs[size_t(n)].make(engine(), position, rotation, nullptr);
        if (!car)
            return nullptr;
        drivable_[size_t(n)] = car;
    }
    manager->SpecialCar = car;
    // Shown first and then moved: a move of an active body is a teleport the physics follows.
    car->SetActive(true);
    car->transform().SetPositionAndRotation(position, rotation);
    if (auto* body = car->GetComponent<Rigidbody>()) {
        // A car used before may still carry its old motion. It is made dynamic and stopped, so it
        // starts at rest at its new place.
        body->SetKinematic(false);
        body->SetVelocity(Vec3(0.0f));
        body->SetAngularVelocity(Vec3(0.0f));
        body->SetDrag(kTakenOutDrag);
    }
    if (auto* shadow = car->GetComponent<CarShadow>(); shadow && shadow->ombrePlane)
        shadow->ombrePlane->gameObject().SetActive(true);
    // SelectBtnEvent takes this mark off again after three seconds; lending and the video unlock
    // leave it set.
    if (auto* properties = car->GetComponent<VehicleProperties>())
        properties->NotShowAdForSit = true;
    // A test drive has usually closed the garage before its reward arrives, and closing it twice
    // would switch the gameplay screen again.
    if (open_)
        CloseGarage();
    return car;
}

void GarageHandler::CarInstantiateDone() {
    GameObject* car = PlaceDrivableCar(CurrentPlayerNum);
    if (!car)
        return;
    for (WheelCollider* wheel : car->GetComponentsInChildren<WheelCollider>(true))
        if (!wheel->enabled())
            wheel->SetEnabled(true);
}

void GarageHandler::CarInstantiateAfterAd(int n) {
    GameObject* car = PlaceDrivableCar(n);
    if (!car)
        return;
    // By this mark PlaceDrivableCar recognises the lent car and removes it when the next one is
    // taken out.
    if (auto* properties = car->GetComponent<VehicleProperties>())
        properties->IsOneTimeTrile = true;
    ReportAd(engine(), kit::analytics::AdType::Interstitial, "Get_Car_By_Garage_ForOneTime");
}

void GarageHandler::OneTimeTestDrive() {
    // Fixed now, because the garage closes below and may be open on another car by the time the
    // video pays.
    const int n = CurrentPlayerNum;
    RewardRequests::pendingCode = kNoRewardCode;
    AdRequests::ShowRewardedVideo([garage = Ref<GarageHandler>(this), n] {
        if (GarageHandler* live = garage.Get())
            live->CarInstantiateAfterAd(n);
    });
    PrefsManager::SetSelectedCarValue(n);
    // Closes without waiting for the video's outcome; the car appears only if the reward callback
    // runs.
    CloseGarage();
}

void GarageHandler::SelectBtnEvent() {
    CarInstantiateDone();
    // CarInstantiateDone returns nothing, so the car is looked up in its slot; null means none
    // could be placed.
    if (GameObject* car = DrivableCar(CurrentPlayerNum))
        engine().async().Start(FreeEntryLater(car), handle());
}

Async GarageHandler::FreeEntryLater(Ref<GameObject> car) {
    co_await Delay{kFreeEntryAfterMs};
    // The coroutine holds only a weak reference, so a car destroyed during the three seconds is
    // passed over.
    if (car)
        if (auto* properties = car->GetComponent<VehicleProperties>())
            properties->NotShowAdForSit = false;
}

}  // namespace citydrive
