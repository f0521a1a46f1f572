/*
 * Runs the closing camera shot of a mission: when the player enters the trigger, a flag goes up,
 * the cameras are swapped and the Shot() coroutine starts. While that flag is up, the late update
 * keeps the shot camera aimed at the car. After its delay the coroutine swaps the cameras back and
 * reports completion.
 */
#include "game/missions/WildAngle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerContact.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

namespace citydrive {

using namespace engine;
using screens::SetShown;

void WildAngle::OnEnable() {
    SetShown(MyCamera, false);
    shooting_ = false;
}

void WildAngle::OnTriggerEnter(Collider& other) {
    if (shooting_ || !IsPlayerCollider(other))
        return;
    // Raised first, so a second collider of the same car cannot start another shot; only
    // OnEnable() lowers it again.
    shooting_ = true;
    if (TimeController* timer = TimeController::Instance.Get())
        timer->StopTimer();
    if (GameManager* manager = GameManager::Instance.Get())
        SetShown(manager->DefaultCamera, false);
    SetShown(MyCamera, true);
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->HideGamePlay();
    engine().async().Start(Shot(), handle());
}

void WildAngle::LateUpdate() {
    GameObject* camera = MyCamera.Get();
    GameManager* manager = GameManager::Instance.Get();
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    // Aims 0.8 above the car's origin: a car at height 2 is looked at at 2.8.
    if (shooting_ && camera && camera->activeSelf() && car)
        camera->transform().LookAt(car->transform().position() + Vec3(0.0f, 0.8f, 0.0f));
}

Async WildAngle::Shot() {
    co_await Delay{kShotMs};
    // The play camera back for the few seconds before the result panel.
    SetShown(MyCamera, false);
    if (GameManager* manager = GameManager::Instance.Get())
        SetShown(manager->DefaultCamera, true);
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->MissionComplete();
}

}  // namespace citydrive
