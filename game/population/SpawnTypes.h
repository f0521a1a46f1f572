#pragma once

#include "engine/core/Object.h"
#include "kit/character/Items.h"
#include "kit/spawning/PooledSpawner.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class PoolMember;

// How a spawner refills its population.
enum class vSpawnerType : int32_t { ContinuousSpawner = 0, WavesSpawner = 1 };
// Where its members appear.
enum class vPositionType : int32_t {
    Manual = 0,
    Automatic = 1,
    MultipleZones = 2,
    TerrainBiome = 3
};
// What it spawns: characters from its templates, or pickups from its loot table.
enum class vTypeSpawner : int32_t { FSM_AI = 0, Pickup_Item = 1 };
// Where its members come from: a pool made at start whose dead are reused, or a new copy
// for every member.
enum class vGenerationSystem : int32_t {
    Object_Pooling_Beta = 0,
    Instantiate_All_Objects_Stable = 1
};
// Which terrain heights a terrain site may have.
enum class vPlacingSetting : int32_t {
    UseMinimumThresholdOnly = 0,
    UseMaximumThresholdOnly = 1,
    UseAllMapHeight = 2
};

// A character template with its drop rate (in a template list), or a live member with the
// drop rate of the template it came from (in a population list).
struct vFsmAI {
    kit::SpawnTemplate AIPrefab;             // the template (template lists)
    engine::Ref<engine::GameObject> AIInst;  // the live copy (population lists)
    engine::Ref<PoolMember> pooling;         // the copy's member component
    float dropRate = 0.0f;

    vFsmAI() = default;
    vFsmAI(kit::SpawnTemplate prefab, float rate) : AIPrefab(std::move(prefab)), dropRate(rate) {}
};

// One line of a loot (or pickup) table: an item, how many of it, and how likely.
struct vLootType {
    kit::ItemDefinition item;
    int min = 0;
    int max = 0;
    float dropRate = 0.0f;

    vLootType() = default;
    explicit vLootType(kit::ItemDefinition definition)
        : item(std::move(definition)), min(1), max(1), dropRate(1.0f) {}
};

// One zone of a spawner in zone placement: a centre, the square its members appear in and,
// optionally, a cap of its own.
struct vSpanerZone {
    std::string NameArea;
    engine::Ref<engine::Transform> TransfornZonePositionSpawn;
    float ZoneRadius = 15.0f;
    bool UseDifferentMaxSpawn = false;
    int ZoneMaxSpawn = 1;
};

// A population's own dice, with the engine's random source's ranges (floats with both ends,
// whole numbers without the upper one), seeded from the spawner's name: when a population
// wakes, and how often it spawns, does not shift the draws of the rest of the game (traffic,
// offers), and the same spawner draws the same members in every run.
class SpawnDice {
  public:
    void Seed(std::string_view name);
    float Value();
    float Range(float min, float max);
    int Range(int min, int max);

  private:
    std::mt19937 bits_{1u};
};

// The active object tagged `tag`, for every spawner, zone and point that asks: the one found
// is kept while it stays active and tagged, since a lookup walks the whole scene, and a
// missing one is looked for at most once a frame. Null when there is none.
engine::GameObject* FindPlayerByTag(engine::Engine& engine, const std::string& tag);

// The message every spawner, zone and manual point writes when it finds no player.
inline constexpr const char* kNoPlayerMessage =
    "Crowdwork: Player Tag not found in the scene, the system will not work, select another in "
    "general configuration tab";

}  // namespace citydrive
