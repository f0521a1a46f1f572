/*
 * Plays the intro, starts accepted missions and switches the traffic's cars on or off. Start shows
 * the timeline and schedules HideTimeline, which saves that the intro was seen and gives play its
 * camera range, cars and minimap back. AcceptMission runs a coroutine that turns the saved
 * rotation into CurrentMissionProperties behind a fade; SetTransform then reads that field to
 * place the vehicle, so the field has to be set first.
 */
#include "game/gameplay/OpenWorldManager.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "kit/traffic/TrafficSpawner.h"

#include <algorithm>

namespace citydrive {

using namespace engine;
using screens::SetShown;

namespace {

// Null when there is no level manager, no camera rig or no camera below it, so callers test the
// result.
Camera* CarCamera() {
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    GameObject* rig = level ? level->VehicleCameraOld.Get() : nullptr;
    return rig ? rig->GetComponentInChildren<Camera>(true) : nullptr;
}

void HideEach(const std::vector<Ref<ZQ_OpenWorldLevelProperties>>& missions) {
    for (const Ref<ZQ_OpenWorldLevelProperties>& mission : missions)
        if (mission)
            mission->gameObject().SetActive(false);
}

// The saved rotation index back to the first mission once it has run past the list (an
// empty list always reads 0).
int Rotated(int saved, size_t count, void (*write)(int)) {
    // With 3 missions a saved 2 is kept, while 3 or -1 gives 0 and is stored as 0 through `write`.
    if (saved >= static_cast<int>(count) || saved < 0) {
        write(0);
        return 0;
    }
    return saved;
}

}  // namespace

void OpenWorldManager::Awake() {
    Instance = this;
    // Invoke and CancelInvoke go by this name, so it is registered before Start schedules it.
    Method("HideTimeline", [this] { HideTimeline(); });
    // For scripts and the dump: whether a mission runs, its kind and which one.
    using Value = StateValues::Value;
    StateValues& states = engine().states();
    states.Register(
        "mission.on", [this]() -> Value { return IsMissionOn; }, handle());
    // An offer sets the two flags already, so a kind can be read while mission.on is still false.
    states.Register(
        "mission.kind",
        [this]() -> Value {
            return std::string(Checkpooint ? "checkpoint" : LapTime ? "lap" : "");
        },
        handle());
    states.Register(
        "mission.name",
        [this]() -> Value {
            return CurrentMissionProperties ? CurrentMissionProperties->gameObject().name() : "";
        },
        handle());
}

void OpenWorldManager::OnDestroy() {
    // Another manager that has since taken the slot in Awake keeps it.
    if (Instance.Get() == this)
        Instance = nullptr;
}

// The bounds 3500 and 2500 are exclusive and 1200 is inclusive: 3500 MB gives 200, 2500 gives 150
// and 1200 gives 100.
float OpenWorldManager::FarClipForMemory(int memoryMB) {
    if (memoryMB > 3500)
        return 250.0f;
    if (memoryMB > 2500)
        return 200.0f;
    if (memoryMB <= 1200)
        return 100.0f;
    return 150.0f;
}

void OpenWorldManager::Start() {
    if (!isCutScene || PrefsManager::Getcutseen() != 0)
        return;
    // The intro shows the open world (its portals and districts). A challenge level stops the
    // clock for its objective panel at once, which froze the flight on its opening black; the
    // intro waits, unseen, for the first open-world visit.
    if (PrefsManager::GetGameMode() == "challange")
        return;
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    if (ui)
        SetShown(ui->GetOutCar, false);
    SetShown(Timeline, true);
    if (Camera* camera = CarCamera())
        camera->farClipPlane = kIntroFarClip;
    engine().SetTimeScale(1.0f);
    const float length = Director ? static_cast<float>(Director->duration()) : 0.0f;
    if (Director) {
        // A skipped intro ends at once: its end does not wait for the schedule.
        Director->stopped.AddListener(
            [this] {
                // HideTimeline is due 0.9 s before the timeline ends, so at a normal end nothing
                // is pending here and it does not run twice.
                if (IsInvoking("HideTimeline")) {
                    CancelInvoke("HideTimeline");
                    HideTimeline();
                }
            },
            this);
        Director->Play();
    }
    // A 20 s timeline gives 19.1 s; one shorter than the lead, or no Director, gives 0 rather than
    // a negative delay.
    Invoke("HideTimeline", std::max(0.0f, length - kCutSceneLead));
    if (ui)
        SetShown(ui->MiniMap, false);
    SetShown(ALLCARS, false);
}

void OpenWorldManager::HideTimeline() {
    SetShown(Timeline, false);
    if (Camera* camera = CarCamera())
        camera->farClipPlane = FarClipForMemory(engine().application().device.memoryMB);
    PrefsManager::Setcutseen(1);
    SetShown(ALLCARS, true);
    // The intro hid the minimap; play gets it back (the leave button comes with a vehicle).
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        SetShown(ui->MiniMap, true);
}

void OpenWorldManager::AcceptMission() {
    StartCoroutine(AcceptMissionSteps());
}

Task OpenWorldManager::AcceptMissionSteps() {
    const int checkpoint = Rotated(PrefsManager::GetCheckPointMission(), CheckPointMission.size(),
                                   &PrefsManager::SetCheckPointMission);
    const int lap =
        Rotated(PrefsManager::GetLapMission(), LapMission.size(), &PrefsManager::SetLapMission);
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    Ref<GameObject> fade;
    if (ui) {
        ui->HideGamePlay();
        SetShown(ui->OpenWoldData.CallManager, false);
        fade = ui->OpenWoldData.FadeImage;
        // Restarted, so its fade-in plays from the start.
        SetShown(fade, false);
        SetShown(fade, true);
    }
    // TimeFade is in milliseconds; dividing by 1000.0 keeps the fraction, so 500 waits 0.5 s and
    // not 0.
    co_await WaitForSeconds(TimeFade / 1000.0);

    // Rotated gives 0 for an empty list too, which is no valid index there, hence the empty test.
    // Hiding the whole list first leaves no earlier mission of this kind showing.
    if (Checkpooint && !CheckPointMission.empty()) {
        HideEach(CheckPointMission);
        CurrentMissionProperties = CheckPointMission[size_t(checkpoint)];
    }
    if (LapTime && !LapMission.empty()) {
        HideEach(LapMission);
        CurrentMissionProperties = LapMission[size_t(lap)];
    }
    if (CurrentMissionProperties) {
        log::Info("Mission accepted: {}", CurrentMissionProperties->gameObject().name());
        CurrentMissionProperties->gameObject().SetActive(true);
    } else {
        log::Warn("A mission was accepted with no mission to start");
    }
    // Done while the fade covers the screen, so the vehicle's jump is not seen.
    SetTransform();

    co_await WaitForSeconds(TimeFade / 1000.0);
    SetShown(fade, false);
    // Looked up again, as the screens may have been destroyed during the waits.
    if (UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get())
        screens->ShowGamePlay();
}

void OpenWorldManager::SetTransform() {
    ZQ_OpenWorldLevelProperties* mission = CurrentMissionProperties.Get();
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    if (!mission || !level)
        return;
    level->SetTransform(mission->PlayerPosition.Get(), mission->CheckSetposition ? 1 : 0);
}

// A missing link in the chain from game manager to car group leaves the traffic as it is.
void OpenWorldManager::SetTrafficShown(bool shown) {
    GameManager* manager = GameManager::Instance.Get();
    Transform* anchor = manager ? manager->TrafficSpawn.Get() : nullptr;
    auto* spawner = anchor ? anchor->GetComponent<kit::TrafficSpawner>() : nullptr;
    if (GameObject* cars = spawner ? spawner->carGroup() : nullptr)
        cars->SetActive(shown);
}

void OpenWorldManager::SetTrafficShownLater(bool shown) {
    StartCoroutine(TrafficLater(shown));
}

Task OpenWorldManager::TrafficLater(bool shown) {
    co_await WaitForSeconds(kTrafficDelaySeconds);
    SetTrafficShown(shown);
}

}  // namespace citydrive
