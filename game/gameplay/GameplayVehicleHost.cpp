/*
 * Answers the vehicles' questions about the game and passes their events on to the managers. The
 * mode, the control mode, the current vehicle and the bike camera come from the game manager held
 * in a weak reference; the level, the screens and the open world are looked up through the scene's
 * accessors. Nothing is cached, so an answer holds for the moment of the call. A query that finds
 * its manager gone falls back to a default value.
 */
#include "game/gameplay/GameplayVehicleHost.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/CoinPickup.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <stdexcept>

namespace citydrive {

PlayerStatus GameplayVehicleHost::playerMode() const {
    const GameManager* manager = manager_.Get();
    // With the manager gone the player counts as on foot, which agrees with the null that
    // currentVehicle gives then.
    return manager ? manager->TpsStatus : PlayerStatus::ThirdPerson;
}

ControlMode GameplayVehicleHost::controlMode() const {
    const GameManager* manager = manager_.Get();
    return manager ? manager->controlMode : ControlMode::simple;
}

engine::GameObject* GameplayVehicleHost::currentVehicle() const {
    const GameManager* manager = manager_.Get();
    return manager ? manager->CurrentCar.Get() : nullptr;
}

VehicleScreens GameplayVehicleHost::screens() const {
    // The three sources are read independently: one that is missing leaves just its own fields at
    // their defaults, so the caller has to expect empty references.
    VehicleScreens s;
    if (const GameManager* manager = manager_.Get())
        s.bikeCamera = manager->bikeCamera;
    if (const LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        s.carCameraRig = level->VehicleCameraOld;
    if (const UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get()) {
        s.carNitroFill = ui->NosFiller;
        s.carNitroButton = ui->NosButton;
        s.carNitroCount = ui->NosCountText;
        s.bikeNitroFill = ui->NosFill_B;
        s.bikeNitroButton = ui->NosBtn_B;
        s.pickupEffect = ui->Triggereffect;
    }
    return s;
}

bool GameplayVehicleHost::missionRunning() const {
    const OpenWorldManager* world = OpenWorldManager::Instance.Get();
    // No open world means no mission, so the answer is false.
    return world && world->IsMissionOn;
}

void GameplayVehicleHost::Failed() {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->ShowFail();
}

void GameplayVehicleHost::Stunt() {
    GameManager* manager = manager_.Get();
    // Unlike Failed and CallReached, which do nothing without their screen, a stunt without a game
    // manager is treated as a programming error.
    if (!manager)
        throw std::logic_error("the game manager is missing");
    manager->ShowRandomEffects();
}

void GameplayVehicleHost::CallReached() {
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (ui && ui->OpenWoldData.CallManager)
        ui->OpenWoldData.CallManager->SetActive(true);
}

void GameplayVehicleHost::PanelShown() {
    UiManagerObject_ZQ::OnAnyPannelAppear();
}

void GameplayVehicleHost::VehicleStarted() {
    const UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    // Both ends must exist: the effects belong to the screens and are handed to the game manager
    // each time a vehicle starts.
    if (GameManager* manager = manager_.Get(); manager && ui)
        manager->StuntEffect = ui->StuntEffects;
}

engine::Task GameplayVehicleHost::CollectCoin(engine::Behaviour& collector,
                                              engine::Ref<engine::GameObject> coin,
                                              engine::Ref<engine::GameObject> effect,
                                              const char* hideEffect) {
    // The references are moved on to the coin's own routine, and its task is returned for the
    // caller to run.
    return CoinPickup::Collect(collector, std::move(coin), std::move(effect), hideEffect);
}

}  // namespace citydrive
