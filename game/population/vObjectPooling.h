#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
class AICharacter;
}

namespace citydrive {

class SpawnCycle;
class vSpawnerSettings;
class vZonePosition;

// What every member of a population carries: it readies the member for reuse (a dead body
// is kept, not stripped), notices its death (or, for a pickup, its use), tells its owner one
// fewer is alive, drops loot once per death, and 5 s later puts the body away (deactivated
// for the pool, or destroyed). The owner revives a dead member with EnableAI(true): full
// health, no target, its loot to drop again at its next death.
class PoolMember : public engine::Behaviour {
  public:
    bool onDeadAI = false;  // dead (a character) or used (a pickup): the owner may reuse it
    int Health = 0;         // the character's full health, for revival
    engine::Ref<engine::Transform> Pool;
    engine::UiEvent<>* onFinishActionInput = nullptr;  // the pickup's press-action event

    // Seconds a dead body lies before it is put away.
    static constexpr double kPutAwaySeconds = 5.0;

    virtual SpawnCycle* Owner() const = 0;

    void OnDead();
    void EnableAI(bool Enable);
    void DesactivateItem();
    void SpawnLoot(engine::GameObject* deadObject);
    void DisableAIOnDead();

    // Loot containers this member has dropped (once per death).
    int lootDrops() const { return lootDrops_; }

  protected:
    void Start() override;

  private:
    engine::Task PutAway();
    void PutAwayNow();
    kit::AICharacter* Motor() const;
    bool Characters() const;

    engine::TaskHandle putAway_{};
    bool puttingAway_ = false;
    bool setUp_ = false;
    int lootDrops_ = 0;
};

// A spawner's member.
class vObjectPooling : public PoolMember {
  public:
    engine::Ref<vSpawnerSettings> AISpawner;
    SpawnCycle* Owner() const override;
};

// A zone's member: counts against its zone; loot and destruction follow the zone's spawner.
class vObjectPoolingZone : public PoolMember {
  public:
    engine::Ref<vZonePosition> AISpawner;
    SpawnCycle* Owner() const override;
};

}  // namespace citydrive
