/*
 * Runs one open-world mission from enable to teardown. Enabling it loads the mission time into the
 * timer and shows the map path, then either shows the objective and starts the checkpoint chain at
 * once, or plays a cut-scene first. In the cut-scene case the chain waits for HideTimeline, which
 * is reached by a scheduled call, by the skip, or by the director stopping early. DestryMe takes
 * down the path, the chain and the timer. Managers are looked up at each use, and a step whose
 * manager is absent is passed over.
 */
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/Maps.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <algorithm>

namespace citydrive {

using namespace engine;
using screens::SetShown;

namespace {

void SetMapPathShown(bool shown) {
    GameManager* manager = GameManager::Instance.Get();
    // A missing manager and an unset path both end as null here, so one test covers the two.
    if (DrawMapPath* path = manager ? manager->DefultmapPath.Get() : nullptr)
        SetShown(path->line, shown);
}

void SetTimerShown(bool shown) {
    if (TimeController* timer = TimeController::Instance.Get())
        SetShown(timer->TimerObject, shown);
}

void SetCarCameraShown(bool shown) {
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        SetShown(level->VehicleCameraOld, shown);
}

}  // namespace

void ZQ_OpenWorldLevelProperties::Awake() {
    Method("HideTimeline", [this] { HideTimeline(); });
    // The cut-scene's own skip (or any early stop) ends it as the skip button does.
    if (Director)
        Director->stopped.AddListener(
            [this] {
                // A pending HideTimeline means the cut-scene has not been ended yet. Once the
                // scheduled call has run or SkipNow has cancelled it, a later stop is ignored and
                // the chain is not started twice.
                if (IsInvoking("HideTimeline"))
                    SkipNow();
            },
            this);
}

void ZQ_OpenWorldLevelProperties::OnEnable() {
    if (TimeController* timer = TimeController::Instance.Get())
        timer->UpdateTimer(Times);
    SetMapPathShown(true);
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (isCutScene) {
        SetControlsShown(false);
        SetTimerShown(false);
        if (ui)
            SetShown(ui->GetOutCar, false);
        SetShown(Timeline, true);
        SetCarCameraShown(false);
        engine().SetTimeScale(1.0f);
        const float length = Director ? static_cast<float>(Director->duration()) : 0.0f;
        if (Director) {
            // An anchored shot plays where the mission starts.
            Director->anchor = PlayerPosition;
            Director->Play();
        }
        // The hand-over comes kCutSceneLead seconds before the director's end. Without a Director
        // the length is 0, and a difference below zero is raised to 0.
        Invoke("HideTimeline", std::max(0.0f, length - OpenWorldManager::kCutSceneLead));
        if (ui)
            ui->ShowObjective(LevelStatment);
        return;
    }
    if (ui)
        ui->ShowObjective(LevelStatment);
    StartChain();
}

void ZQ_OpenWorldLevelProperties::StartChain() {
    // A mission without checkpoints leaves the bar and the traffic untouched.
    if (!checkpointController)
        return;
    checkpointController->SetEnabled(true);
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        SetShown(ui->OpenWoldData.CheckPointBar, true);
    if (OpenWorldManager* world = OpenWorldManager::Instance.Get())
        world->SetTrafficShownLater(false);
}

void ZQ_OpenWorldLevelProperties::SetControlsShown(bool shown) {
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    GameManager* manager = GameManager::Instance.Get();
    if (!ui)
        return;
    // Car controls are switched through their CanvasGroup; any other status, or no manager,
    // switches ThirdPersonControls.
    if (manager && manager->TpsStatus == PlayerStatus::CarDriving) {
        if (GameObject* controls = ui->controls.Get())
            UiManagerObject_ZQ::SetGroupVisible(*controls, shown);
    } else {
        SetShown(ui->ThirdPersonControls, shown);
    }
}

void ZQ_OpenWorldLevelProperties::SkipNow() {
    // Cancelled first, so that a stop raised while the timeline is being hidden finds nothing
    // pending and cannot re-enter.
    CancelInvoke("HideTimeline");
    HideTimeline();
}

void ZQ_OpenWorldLevelProperties::HideTimeline() {
    SetControlsShown(true);
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (ui)
        SetShown(ui->GetOutCar, true);
    SetShown(Timeline, false);
    SetTimerShown(true);
    if (ui)
        ui->ShowObjective(LevelStatment);
    SetCarCameraShown(true);
    if (ui)
        ui->ShowGamePlay();
    // The gates come after the cut-scene: without this a mission with a cut-scene never
    // started its chain.
    StartChain();
}

void ZQ_OpenWorldLevelProperties::DestryMe() {
    SetMapPathShown(false);
    // Mirrors StartChain's condition, undoing only what it changed.
    if (checkpointController) {
        checkpointController->SetEnabled(false);
        if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
            SetShown(ui->OpenWoldData.CheckPointBar, false);
        if (OpenWorldManager* world = OpenWorldManager::Instance.Get())
            world->SetTrafficShownLater(true);
    }
    if (TimeController* timer = TimeController::Instance.Get())
        timer->StopTimer();
}

}  // namespace citydrive
