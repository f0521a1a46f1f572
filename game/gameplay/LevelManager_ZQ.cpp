/*
 * Prepares a gameplay scene and then keeps serving it. Awake starts a coroutine that settles the
 * player's vehicle from the saved game and level modes, places it and the character, points the
 * car camera at it and, after a short real-time wait, enables its wheel colliders. SelectedPlayer
 * carries the choice through that sequence, so it has to be set before the camera and wheel steps.
 * Afterwards Update scrolls the cone textures, and the vehicle event, listened to while the
 * component is enabled, switches the camera rig. SetTransform and Respawn act on the game
 * manager's CurrentCar, not on SelectedPlayer.
 */
#include "game/gameplay/LevelManager_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"
#include "engine/log/Log.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Text.h"
#include "game/core/ChosenVehicle.h"
#include "game/core/PrefsManager.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelProperties.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"

namespace citydrive {

using namespace engine;
using screens::SetShown;

void LevelManager_ZQ::Awake() {
    instace = this;
    gameManager = GetComponent<GameManager>();
    StartCoroutine(StartUp());
}

void LevelManager_ZQ::OnDestroy() {
    // Clears the shared reference only while it still names this object, so a manager destroyed
    // after another has registered does not wipe the other's entry.
    if (instace.Get() == this)
        instace = nullptr;
}

void LevelManager_ZQ::OnEnable() {
    // The returned id is kept because OnDisable removes the listener by it; without that pairing
    // every re-enable would add one more handler.
    listener_ = GameManager::OnVehicleInteraction.AddListener(
        [this](PlayerStatus status) { VehicleStatus(status); }, this);
}

void LevelManager_ZQ::OnDisable() {
    GameManager::OnVehicleInteraction.RemoveListener(listener_);
    listener_ = 0;
}

GameObject* LevelManager_ZQ::ChosenPlayer() const {
    // A scene without a list of vehicles keeps the one it set.
    if (Players.empty())
        return SelectedPlayer.Get();
    const int chosen = DrivableSelection();
    // The saved index counts only when it is in range and its slot holds an object. With three
    // vehicles a saved 5 falls through to the loop below, which takes the first filled slot.
    if (chosen >= 0 && chosen < static_cast<int>(Players.size()) && Players[size_t(chosen)])
        return Players[size_t(chosen)].Get();
    for (const Ref<GameObject>& player : Players)
        if (player) {
            log::Warn("The saved player vehicle {} is not in this scene; the first one is used",
                      chosen);
            return player.Get();
        }
    return SelectedPlayer.Get();
}

void LevelManager_ZQ::PlaceAtSpawns() {
    OpenWorldManager* world = _OpenWorldManager.Get();
    if (!world)
        return;
    // The character and the vehicle are placed independently, so a missing spawn point or object
    // skips only its own move.
    if (Transform* spawn = world->TpsSpawnPosition.Get(); spawn && TpsPlayer)
        TpsPlayer->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
    if (Transform* spawn = world->CarSpawnPposition.Get(); spawn && SelectedPlayer)
        SelectedPlayer->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
}

Task LevelManager_ZQ::StartUp() {
    if (!_OpenWorldManager)
        _OpenWorldManager = OpenWorldManager::Instance.Get();
    const std::string gameMode = PrefsManager::GetGameMode();
    // Free mode is tested first, so the level mode matters only outside it. When neither branch
    // applies, SelectedPlayer stays as the scene set it and nothing is moved.
    if (gameMode == "free") {
        engine().SetTimeScale(1.0f);
        SetShown(FreeMode, true);
        if (GameObject* bar = coinBar.Get()) {
            if (auto* text = bar->GetComponentInChildren<Text>(true))
                text->SetText(std::to_string(Wallet::Of(engine()).coins()));
            bar->SetActive(true);
        }
        SelectedPlayer = ChosenPlayer();
        if (_OpenWorldManager)
            _OpenWorldManager->gameObject().SetActive(true);
        PlaceAtSpawns();
    } else if (PrefsManager::GetLevelMode() == 1) {
        SelectedPlayer = ChosenPlayer();
        if (_OpenWorldManager)
            _OpenWorldManager->gameObject().SetActive(true);
        GameManager* manager = gameManager.Get();
        auto* level = GetComponent<LevelProperties>();
        // A car already being driven goes to the level's own start, or stays where it is when the
        // level has none. The world's spawn points are used only when no such car exists.
        if (manager && manager->TpsStatus == PlayerStatus::CarDriving && manager->CurrentCar) {
            if (level && level->PlayerPosition)
                manager->CurrentCar->transform().SetPositionAndRotation(
                    level->PlayerPosition->position(), level->PlayerPosition->rotation());
        } else {
            PlaceAtSpawns();
        }
    }
    GameObject* player = SelectedPlayer.Get();
    if (!player)
        co_return;
    player->SetActive(true);
    if (GameObject* rig = VehicleCameraOld.Get())
        if (auto* camera = rig->GetComponentInChildren<kit::CarCamera>(true))
            camera->SetTarget(player);
    if (auto* properties = player->GetComponent<VehicleProperties>()) {
        properties->NotShowAdForSit = true;
        SetShown(properties->ConeEffect, false);
    }
    // Its body stays as its vehicle component parked it: made dynamic here it settled into
    // the vehicles parked beside it, and the heavy parking drag outlived getting in (the
    // tank drove sluggishly), so neither is done.
    co_await WaitForSecondsRealtime(kWheelsDelaySeconds);
    // The vehicle may be destroyed during the wait, so the reference is tested again instead of
    // reusing the pointer taken before it.
    if (!SelectedPlayer)
        co_return;
    for (WheelCollider* wheel : SelectedPlayer->GetComponentsInChildren<WheelCollider>(true))
        wheel->SetEnabled(true);
}

void LevelManager_ZQ::Update() {
    // Scaling by the frame time keeps the scroll speed independent of the frame rate: at 0.5 the
    // offset grows by 0.5 per second. All cones share this one offset and so move in step.
    offset += time().deltaTime * multiplaxer;
    for (const std::shared_ptr<Material>& cone : ConeEffects)
        if (cone)
            cone->mainTextureOffset = Vec2(0.0f, offset);
}

void LevelManager_ZQ::SetTransform(Transform* CarPosition, int CheckSetposition) {
    if (CheckSetposition == 0 || !CarPosition)
        return;
    // The manager found on this object is preferred; the shared instance stands in when there is
    // none.
    GameManager* manager = gameManager ? gameManager.Get() : GameManager::Instance.Get();
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    if (!car)
        return;
    car->SetActive(false);
    car->transform().SetPositionAndRotation(CarPosition->position(), CarPosition->rotation());
    car->SetActive(true);
    if (GameObject* rig = VehicleCameraOld.Get())
        if (auto* camera = rig->GetComponentInChildren<kit::CarCamera>(true))
            camera->ResetCamera();
    screens::StopBody(car);
}

void LevelManager_ZQ::Respawn() {
    OpenWorldManager* world = OpenWorldManager::Instance.Get();
    // A running mission takes the fall over entirely, and the car reset below is not reached.
    if (world && world->IsMissionOn) {
        world->SetTransform();
        return;
    }
    GameManager* manager = gameManager ? gameManager.Get() : GameManager::Instance.Get();
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    // The conditional covers a missing car as well as a missing controller; in both cases the call
    // does nothing.
    if (auto* controller = car ? car->GetComponent<kit::CarController>() : nullptr)
        controller->ResetCar();
}

void LevelManager_ZQ::VehicleStatus(PlayerStatus status) {
    log::Info("Vehicle Status {}", ToString(status));
    if (status != PlayerStatus::Heli && VehicleCameraOld)
        VehicleCameraOld->SetActive(status == PlayerStatus::CarDriving);
}

}  // namespace citydrive
