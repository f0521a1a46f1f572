/*
 * Plays the finishing shot when the player enters the volume, and ends the mission once the shot
 * is over. OnTriggerEnter makes the whole switch in one go and then starts Finish, a coroutine
 * that waits and hands over to the mission-complete screens. The flag shooting_ spans both, so a
 * shot under way can't be started again. The singletons and cameras are looked up on the spot, and
 * an absent one has its step skipped.
 */
#include "game/cameras/WildAngle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/log/Log.h"
#include "game/cameras/CameraEffects.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/missions/MissionTrigger.h"
#include "kit/car/CarControls.h"

namespace citydrive {

namespace {

// Tolerates a null object, so callers can pass the result of Get() unchecked, and skips SetActive
// when the object's own flag already matches.
void Show(engine::GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

const engine::InspectableType* WildAngle::inspectable() const {
    static const engine::InspectableType type{
        "WildAngle",
        {engine::Field<WildAngle>("shooting", [](const WildAngle& w) { return w.shooting(); })}};
    return &type;
}

void WildAngle::OnEnable() {
    Show(MyCamera.Get(), false);
}

void WildAngle::OnDisable() {
    // The mission's set-up is put away: its shot goes with it.
    Show(MyCamera.Get(), false);
}

void WildAngle::OnTriggerEnter(engine::Collider& other) {
    if (shooting_ || !IsPlayerCollider(other))
        return;
    // Set before the other steps: a vehicle with several colliders can enter once for each, and
    // the later ones must be turned away above.
    shooting_ = true;
    if (TimeController* timer = TimeController::Instance.Get())
        timer->StopTimer();
    GameManager* manager = GameManager::Instance.Get();
    if (manager)
        Show(manager->DefaultCamera.Get(), false);
    Show(MyCamera.Get(), true);
    if (auto* controls = engine().FindObjectOfType<kit::CarControls>())
        controls->setNos(true);
    if (engine::GameObject* camera = MyCamera.Get()) {
        if (auto* focus = camera->GetComponent<LookAtTargetSetterForFoucs>())
            focus->SetTarget(manager ? manager->CurrentCar.Get() : nullptr);
        else
            engine::log::Warn("{}: the finishing-shot camera has no focus setter",
                              gameObject().name());
    }
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get()) {
        screens->HideGamePlay();
        // The vehicle's own buttons too: nobody gets out in the middle of the shot.
        Show(screens->GetOutCar.Get(), false);
    }
    engine().async().Start(Finish(), handle());
}

engine::Async WildAngle::Finish() {
    co_await engine::Delay{kShotMs};
    // Cleared before the screens take over, so shooting() already reads false when the
    // mission-complete sequence begins.
    shooting_ = false;
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->MissionComplete();
}

}  // namespace citydrive
