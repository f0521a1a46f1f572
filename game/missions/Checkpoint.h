#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

// A gate of a checkpoint run, on an object with a trigger volume. Driving through it tells
// whoever subscribed (the chain, while it is the current gate) and bursts its debris; a gate
// nobody listens to does nothing more. Its first child is the point the route line leads to.
class Checkpoint : public engine::Behaviour {
  public:
    engine::UiEvent<> CheckpointActivated;

    // The point the route line leads to: the first child, else the gate itself.
    engine::Transform& MapTarget() const;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The burst of a passed gate: `Num` debris pieces thrown about it for `LifeTimeObject` s.
class CheckpointEffectNew : public engine::Behaviour {
  public:
    std::shared_ptr<const engine::Prefab> Prefab;
    int Num = 0;
    float Scale = 0.7f;
    float LifeTimeObject = 2.0f;
    float ForewordforceSpeed = 2.0f;
    bool RandomScale = false;

    void PlayerMe();
};

// A checkpoint run's chain: its gates shown one at a time in driving order, the counter
// label, the route line pointed at the current gate, and the mission's finish a second after
// the last gate.
class CheckpointController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<Checkpoint>> CheckpointsList;
    // A lap's finish volume: when set, the last gate shows it (and the route line leads to
    // it) instead of finishing the mission; the finish volume ends the lap itself.
    engine::Ref<engine::GameObject> Finish;

    void SetCurrentCheckpoint(Checkpoint& checkpoint);
    // The current gate was driven through.
    void CheckpointActivated();
    // The mission finished: the timer stopped, an interstitial, the vehicle stopped and the
    // screens' Complte 3 s later.
    void SertComlte();

    // The gate now shown (none before the start and once the last is passed).
    Checkpoint* currentCheckpoint() const { return CurrentCheckpoint.Get(); }
    int checkpointId() const { return CheckpointId; }
    // Where the route line leads: the current gate's map target, a lap's finish once shown,
    // or none.
    engine::Transform* CurrentTarget() const;

    static constexpr float kFinishDelaySeconds = 1.0f;
    static constexpr float kCompleteDelaySeconds = 3.0f;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void Unsubscribe();
    // The counter label and the route line for the current gate.
    void ShowProgress();

    engine::Ref<Checkpoint> CurrentCheckpoint;
    int CheckpointId = 0;
    engine::UiEvent<>::ListenerId subscription_ = 0;
};

// Points the maps' route line (the game manager's default map path) at `target`.
void PointMapPathAt(engine::Transform* target);

}  // namespace citydrive
