// The game manager's smaller operations: the start places, lifting a stuck vehicle, bringing
// back a destroyed car, the death on foot and the interstitial request.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/time/Async.h"
#include "game/core/AdRequests.h"
#include "game/core/Companion.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/weapons/Damage.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr float kPlaceFadeSeconds = 1.0f;
constexpr float kRespawnLift = 3.0f;
// Milliseconds, not seconds as in the two constants above: 7000 brings the car back after seven
// seconds.
constexpr int kDamagedCarBackMs = 7000;

void PlaceOn(GameObject& object, const Transform& place) {
    object.transform().SetPositionAndRotation(place.position(), place.rotation());
}

// The phone closes and a short fade covers the jump; then the character, its camera and the
// dog stand at `place`.
void MoveOnFoot(GameManager& manager, const Transform& place) {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get()) {
        ui->Mob_Off();
        // ShowFade runs first, as an argument, and LiftFadeLater receives what it returns together
        // with the delay of one second.
        ui->LiftFadeLater(UiManagerObject_ZQ::Fade::Entering,
                          ui->ShowFade(UiManagerObject_ZQ::Fade::Entering), kPlaceFadeSeconds);
    }
    // The jump does not wait for the fade: character, camera and dog all move within this same
    // call. Each is optional, and a missing one does not stop the others.
    if (manager.TPSPlayer)
        PlaceOn(*manager.TPSPlayer, place);
    if (manager.TpsCamera)
        PlaceOn(*manager.TpsCamera, place);
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    // Last, because the dog is placed by the character's transform, which has to be at the new
    // place already.
    if (level && level->Dog && manager.TPSPlayer)
        PlaceCompanion(*level->Dog, manager.TPSPlayer->transform());
}

}  // namespace

void GameManager::StartPosition() {
    if (TpsStatus != PlayerStatus::ThirdPerson)
        return;
    OpenWorldManager* world = OpenWorldManager::Instance.Get();
    // Checked before anything moves, so a missing place leaves the player, the screens and the car
    // as they were.
    if (!world || !world->TpsSpawnPosition) {
        log::Warn("StartPosition: the open world has no start place");
        return;
    }
    MoveOnFoot(*this, *world->TpsSpawnPosition);
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    // The selected car has a start place of its own and moves only when both are set; the player
    // has already been moved by then.
    if (level && level->SelectedPlayer && world->CarSpawnPposition)
        PlaceOn(*level->SelectedPlayer, *world->CarSpawnPposition);
}

void GameManager::GoToTankPosition() {
    if (TpsStatus != PlayerStatus::ThirdPerson)
        return;
    if (!TpsPosForTank) {
        log::Warn("GoToTankPosition: there is no place by the tank");
        return;
    }
    MoveOnFoot(*this, *TpsPosForTank);
}

void GameManager::BikeRespawn() {
    // Requested before the vehicle check, so the request goes out even when there is no current
    // car.
    Showinter();
    if (!CurrentCar)
        return;
    Transform& vehicle = CurrentCar->transform();
    // The heading comes from the game manager's own transform, not the vehicle's. With pitch and
    // roll set to zero an overturned vehicle ends upright, three units up: from height 2 it goes
    // to 5.
    const float heading = transform().eulerAngles().y;
    vehicle.SetPositionAndRotation(vehicle.position() + Vec3(0.0f, kRespawnLift, 0.0f),
                                   math::Euler(0.0f, heading, 0.0f));
}

void GameManager::ActiveDamageCar(Ref<GameObject> car) {
    // The car is a parameter and not a capture: parameters live in the coroutine's own frame,
    // while captures would die with this lambda when ActiveDamageCar returns, long before the
    // delay ends.
    auto later = [](Ref<GameObject> destroyed) -> Async {
        co_await Delay{kDamagedCarBackMs};
        log::Error("Activate car ");
        // The object may have been destroyed during the wait, and the reference then reads empty.
        if (!destroyed)
            co_return;
        destroyed->SetActive(true);
        // Whole again, so it can be destroyed again.
        if (auto* damage = destroyed->GetComponent<kit::Damage>(); damage && damage->dead)
            damage->SetHitPoints(damage->maxHitPoints);
    };
    Run(later(std::move(car)));
}

void GameManager::DeadNowCalled() {
    if (Controller)
        Controller->Kill();
}

void GameManager::Showinter() {
    AdRequests::ShowInterstitial();
}

}  // namespace citydrive
