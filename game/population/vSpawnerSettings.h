#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/population/SpawnCycle.h"
#include "game/population/SpawnTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace kit {
class WaypointArea;
}

namespace citydrive {

// The ground's height under a point (a terrain's sampled height), for terrain placement.
using TerrainHeights = std::function<float(engine::Vec3)>;

// Keeps a population of AI characters, or of pickups, alive in its area: where members
// appear (hand-placed points, random points round it, terrain sites, or zones that each run
// the cycle round their own centre), how many at once, when a refill is due (continuously or
// in waves) and the countdowns before each refill. Members are new copies of its templates or
// come back from a pool made at start; each carries a vObjectPooling that reports its death.
// It never moves a member; it makes, places, shows, hides and counts them.
//
// A spawner with nothing to spawn (no templates for characters, an empty table for pickups or
// for the loot it is to drop, no manual points, zones or sites for its placement) says so on
// stderr when it wakes and stays idle.
class vSpawnerSettings : public SpawnCycle {
  public:
    int IDPositionList = 0;
    vPositionType SpawnPosition = vPositionType::Manual;
    vSpawnerType TypeSpawn = vSpawnerType::ContinuousSpawner;
    std::vector<vFsmAI> AIPrefab;  // the character templates with their drop rates
    bool KeepMaxSpawn = false;     // refill whenever below the cap (otherwise only when empty)
    int WavesSpawnerAmount = 1;
    engine::Ref<engine::Text> TextTime;  // the wave timer, m:ss
    engine::Ref<engine::Text> TextWave;  // "Wave n"
    std::vector<engine::Ref<engine::Transform>> TransfornManualPositionSpawn;
    std::vector<vSpanerZone> ZoneToSpawn;
    engine::Ref<kit::WaypointArea> WaypointArea;  // given to every new character copy

    std::vector<vFsmAI> PoolingSpawnedList;  // the population
    int ControlWave = 0;                     // waves started

    engine::UiEvent<> onSpawn;
    engine::UiEvent<> onWaveStart;
    engine::UiEvent<> onWaveEnd;
    engine::UiEvent<> onPlayerEnterRadiusAreaSpawner;
    engine::UiEvent<> onPlayerExitRadiusAreaSpawner;

    int indexOfDestination = 0;
    bool Eject1 = true;  // the end-of-waves event has not fired yet

    // Terrain placement.
    float objectPositionTerrain = 0.0f;
    engine::Vec3 treeSite{0.0f};
    TerrainHeights TerrainData;
    std::vector<engine::Vec3> possibleTreeSites;
    vPlacingSetting placing = vPlacingSetting::UseMinimumThresholdOnly;
    float AttitudeToStartPlacing = 0.0f;
    float AttitudeToStopPlacing = 0.0f;

    // Loot of dead characters.
    bool EnableLootsystem = false;
    std::vector<vLootType> table;         // also the pickups when SpawnType is Pickup_Item
    kit::SpawnTemplate collectionObject;  // the container loot is dropped in (an ItemCollection)
    engine::UiEvent<> onCreate;           // a loot container was made

    bool DestroyGameObject = false;  // dead members are destroyed instead of put away

    vSpawnerSettings();

    vSpawnerSettings* Settings() override { return this; }
    std::vector<vFsmAI>& Population() override { return PoolingSpawnedList; }

    void CreatePool();
    void GetPooledObject() override;
    void RemoveDeadPooling();
    void incrementObjectsDestroyed();
    void UpdateTimer();
    void WriteTimer(int minutesLeft, int secondsLeft);
    void NewPosition() override;

    // False when the scene gave it nothing to spawn (said on stderr when it woke).
    bool usable() const { return usable_; }
    // Why it cannot spawn, or empty when it can.
    std::string Refusal() const;

    const engine::InspectableType* inspectable() const override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

    void TimerShown() override;
    const char* TimerMethod() const override { return "UpdateTimer"; }
    PoolMember* AddMemberComponent(engine::GameObject& member) override;

  private:
    bool PlacesItself() const;
    void Presence();
    void RefillNeed();
    void FinishBatch();

    bool usable_ = true;
};

// Holds a scene's spawner settings while they are authored; nothing at run time.
class vFsmAISpawner : public engine::Behaviour {
  public:
    std::vector<engine::Ref<vSpawnerSettings>> ClickHereSpawnerSettingsList;
};

}  // namespace citydrive
