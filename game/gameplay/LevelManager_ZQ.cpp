#include "game/gameplay/LevelManager_ZQ.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/gameplay/GameManager.h"

namespace citydrive {

using namespace engine;

void LevelManager_ZQ::Awake() {
    instace = this;
    gameManager = GetComponent<GameManager>();
}

void LevelManager_ZQ::OnDestroy() {
    if (instace.Get() == this)
        instace = nullptr;
}

void LevelManager_ZQ::OnEnable() {
    listener_ = GameManager::OnVehicleInteraction.AddListener(
        [this](PlayerStatus status) { VehicleStatus(status); }, this);
}

void LevelManager_ZQ::OnDisable() {
    GameManager::OnVehicleInteraction.RemoveListener(listener_);
    listener_ = 0;
}

void LevelManager_ZQ::VehicleStatus(PlayerStatus status) {
    log::Info("Vehicle Status {}", ToString(status));
    if (status != PlayerStatus::Heli && VehicleCameraOld)
        VehicleCameraOld->SetActive(status == PlayerStatus::CarDriving);
}

}  // namespace citydrive
