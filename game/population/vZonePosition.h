#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/population/SpawnCycle.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace citydrive {

class vSpawnerSettings;

// One zone of a spawner in zone placement, on the zone's centre object: it keeps its own
// population (a continuous cycle, no waves) in the square of its radius round the centre,
// with the spawner's templates, loot and events, and culls its own members as the player
// comes and goes. Made by the spawner at set-up, which copies its settings in.
class vZonePosition : public SpawnCycle {
  public:
    engine::Ref<vSpawnerSettings> AISpawner;
    std::vector<vFsmAI> PoolingSpawnedListZone;
    engine::Ref<engine::Transform> Pool;  // the spawner's transform

    vZonePosition();

    vSpawnerSettings* Settings() override { return AISpawner.Get(); }
    std::vector<vFsmAI>& Population() override { return PoolingSpawnedListZone; }

    void InitZone();
    void CreatePool();
    void RemoveDeadPooling();
    void incrementObjectsDestroyed() { ObjectDestroyed = true; }
    void GetPooledObject() override;
    void UpdateTimerZone();
    void NewPosition() override;

    const engine::InspectableType* inspectable() const override;

  protected:
    void Update() override;

    const char* TimerMethod() const override { return "UpdateTimerZone"; }
    PoolMember* AddMemberComponent(engine::GameObject& member) override;
};

// A spawner's hand-placed point: tells the spawner whether the player is near it.
class vManualPosition : public engine::Behaviour {
  public:
    engine::Ref<vSpawnerSettings> AISpawner;
    bool PlayerInArea = false;
    float PlayerDist = 0.0f;
    float AIDetectPlayerRadius = 50.0f;
    std::string TagPlayer = "Player";

  protected:
    void Update() override;

  private:
    bool playerMissing_ = false;
};

}  // namespace citydrive
