/*
 * Runs a checkpoint mission as a chain of gates, one active at a time. A player collider entering
 * the current gate fires its event; the controller, subscribed to that gate alone, counts it,
 * hides it and moves its subscription to the next. Each move also updates the counter label and
 * the map's route line. After the last gate the chain either reveals a finish object or completes
 * the mission after a short delay.
 */
#include "game/missions/Checkpoint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Maps.h"
#include "game/gameplay/PlayerContact.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <string>

namespace citydrive {

using namespace engine;

// A null target is passed on and leaves the line without one. With no manager or no map path the
// call does nothing.
void PointMapPathAt(Transform* target) {
    GameManager* manager = GameManager::Instance.Get();
    if (DrawMapPath* path = manager ? manager->DefultmapPath.Get() : nullptr)
        path->Target = target;
}

// ---- The gate ------------------------------------------------------------------------------

Transform& Checkpoint::MapTarget() const {
    Transform& self = transform();
    return self.childCount() > 0 ? *self.GetChild(0) : self;
}

void Checkpoint::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other))
        return;
    log::Info("Activate");
    // Tested before Invoke, because the chain removes its listener during that call and a count
    // taken afterwards could be zero for a gate just passed.
    if (CheckpointActivated.listenerCount() == 0)
        return;
    CheckpointActivated.Invoke();
    // The chain has usually deactivated this gate by now. The burst can still appear because its
    // pieces are instantiated without the gate as their parent.
    if (auto* burst = GetComponent<CheckpointEffectNew>())
        burst->PlayerMe();
}

// ---- The burst -----------------------------------------------------------------------------

void CheckpointEffectNew::PlayerMe() {
    if (!Prefab || Num <= 0)
        return;
    const Vec3 at = transform().position();
    // Pieces start up to 1 unit to each side of the gate and from 1 below to 2 above it, so the
    // cloud leans upwards.
    for (int i = 0; i < Num; ++i) {
        // Separate draws, in a fixed order (a call's arguments are evaluated in no set order).
        const float x = Random::Range(-10.0f, 10.0f) / 10.0f;
        const float y = Random::Range(-10.0f, 20.0f) / 10.0f;
        const float z = Random::Range(-10.0f, 10.0f) / 10.0f;
        const Quat rotation = Random::Rotation();
        GameObject* piece = engine().Instantiate(*Prefab, at + Vec3(x, y, z), rotation);
        // Removal is scheduled as soon as the piece exists, so it does not depend on the gate
        // staying active.
        engine().Destroy(piece, LifeTimeObject);
        const float scale = RandomScale ? Random::Range(1.0f, Scale) : Scale;
        piece->transform().SetLocalScale(Vec3(scale));
        // Forward follows the random rotation, so the pieces scatter. The default speed of 2 gives
        // an impulse of 4.
        if (auto* body = piece->GetComponent<Rigidbody>())
            body->AddForce(piece->transform().forward() * 2.0f * ForewordforceSpeed,
                           ForceMode::Impulse);
    }
}

// ---- The chain -----------------------------------------------------------------------------

void CheckpointController::Awake() {
    Method("SertComlte", [this] { SertComlte(); });
}

// Enabling restarts the chain from gate 0, whatever an earlier run had reached.
void CheckpointController::OnEnable() {
    CheckpointId = 0;
    // The running chain's progress, for scripts and the dump.
    engine().states().Register(
        "mission.gate", [this] { return int64_t(CheckpointId); }, handle());
    engine().states().Register(
        "mission.gates", [this] { return int64_t(CheckpointsList.size()); }, handle());
    if (GameObject* finish = Finish.Get())
        finish->SetActive(false);
    if (CheckpointsList.empty())
        return;
    // Must come before SetCurrentCheckpoint, which switches the first gate back on.
    for (const Ref<Checkpoint>& gate : CheckpointsList)
        if (gate)
            gate->gameObject().SetActive(false);
    if (Checkpoint* first = CheckpointsList.front().Get())
        SetCurrentCheckpoint(*first);
    PointMapPathAt(CurrentTarget());
}

// Leaves CurrentCheckpoint set; the callers replace or clear it afterwards.
void CheckpointController::Unsubscribe() {
    if (Checkpoint* current = CurrentCheckpoint.Get()) {
        current->gameObject().SetActive(false);
        current->CheckpointActivated.RemoveListener(subscription_);
    }
    subscription_ = 0;
}

void CheckpointController::SetCurrentCheckpoint(Checkpoint& checkpoint) {
    // Works on the old CurrentCheckpoint, so it has to run before the assignment below. During a
    // run this happens inside the old gate's own Invoke, so the event must tolerate losing a
    // listener while it is being called.
    Unsubscribe();
    CurrentCheckpoint = &checkpoint;
    subscription_ =
        checkpoint.CheckpointActivated.AddListener([this] { CheckpointActivated(); }, this);
    checkpoint.gameObject().SetActive(true);
    ShowProgress();
}

void CheckpointController::ShowProgress() {
    if (CheckpointId >= 0 && CheckpointId < static_cast<int>(CheckpointsList.size()))
        if (Checkpoint* gate = CheckpointsList[size_t(CheckpointId)].Get())
            PointMapPathAt(&gate->MapTarget());
    UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get();
    // Shows how many gates have been passed, not the number of the current one: a run of five
    // opens with 0/5.
    if (Text* label = ui ? ui->OpenWoldData.displayText.Get() : nullptr)
        label->SetText("CECK = " + std::to_string(CheckpointId) + "/" +
                       std::to_string(CheckpointsList.size()));
}

void CheckpointController::CheckpointActivated() {
    ++CheckpointId;
    // With three gates, the counts 1 and 2 bring up the next gate and 3 ends the chain.
    if (CheckpointId >= static_cast<int>(CheckpointsList.size())) {
        Unsubscribe();
        CurrentCheckpoint = nullptr;
        if (GameObject* finish = Finish.Get()) {
            finish->SetActive(true);
            PointMapPathAt(&finish->transform());
            return;
        }
        Invoke("SertComlte", kFinishDelaySeconds);
        return;
    }
    if (Checkpoint* next = CheckpointsList[size_t(CheckpointId)].Get())
        SetCurrentCheckpoint(*next);
}

void CheckpointController::SertComlte() {
    // The screens' mission success is exactly these steps: the timer stopped, an
    // interstitial, the vehicle stopped and Complte 3 s later.
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        ui->MissionComplete();
}

Transform* CheckpointController::CurrentTarget() const {
    if (const Checkpoint* current = CurrentCheckpoint.Get())
        return &current->MapTarget();
    GameObject* finish = Finish.Get();
    // The finish counts as a target only once active, since OnEnable keeps it hidden while gates
    // remain.
    return finish && finish->activeSelf() ? &finish->transform() : nullptr;
}

}  // namespace citydrive
