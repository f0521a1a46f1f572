#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/population/SpawnTypes.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class vSpawnerSettings;

// What a spawner and each of its zones share: a population kept under a cap around a place,
// the player's presence, the frame countdowns before a refill, the respawn timer in game
// seconds and the batch that brings members in, new copies or dead members of the pool
// revived. The spawner (vSpawnerSettings) and a zone (vZonePosition) differ in where members
// appear, in the spawner's waves and labels, and in which presence event they raise.
class SpawnCycle : public engine::Behaviour {
  public:
    vTypeSpawner SpawnType = vTypeSpawner::FSM_AI;
    vGenerationSystem UsePoolingsystem = vGenerationSystem::Instantiate_All_Objects_Stable;
    // Presence radius round the place; members farther than it from the player are culled.
    float AIDetectPlayerRadius = 80.0f;
    bool DisableAIOnRadiusDetection = true;
    // Refill only while the player is inside the radius (otherwise only while outside).
    bool GenerateAIOnRadiusAreaSpawner = false;
    int MaxSpawn = 1;
    bool RandomMaxSpawner = false;  // a batch of 1..MaxSpawn-1 instead of filling to the cap
    int minutes = 1;                // the respawn timer
    int seconds = 0;
    bool TimeToFirtSpawn = false;  // the first batch comes after SecondsFistSpawn frames
    int SecondsFistSpawn = 100;
    float AutomaticPositionSpawnRadius = 50.0f;  // half-width of the square members appear in
    std::string TagPlayer = "Player";
    float SecondsToRespawn = 10.0f;  // frames of open gate before the timer starts

    // Run-time state.
    int spawned = 0;  // members alive now
    int m = 0;        // timer minutes and seconds left
    int s = 0;
    bool PlayerInArea = false;
    float PlayerDist = 0.0f;
    float DistplayertoRespanw = 0.0f;
    bool ObjectDestroyed = false;  // a refill is due
    float respawnTime = 0.0f;
    int ControlUpdate = 1;  // 1 idle, 2 timer started
    bool InitGame = false;  // the timer runs
    engine::Vec3 startingPosition{0.0f};
    int objectsToCreate = 0;
    engine::Vec3 objectPosition{0.0f};
    vFsmAI _ai;
    vLootType _item;
    engine::Ref<engine::GameObject> _AIInst;

    // The spawner whose templates, loot table, waypoint area and events serve this cycle.
    virtual vSpawnerSettings* Settings() = 0;
    // The population: one entry per member made, its live copy and drop rate.
    virtual std::vector<vFsmAI>& Population() = 0;

    void startTimer();
    void spawnObjects();
    virtual void GetPooledObject() = 0;
    virtual void NewPosition() = 0;

    vFsmAI PickLootDropFSMAIPrefabs();
    vFsmAI PickLootDropFSMPooling();
    vLootType PickLootDropTable();

    // A member died or was collected.
    void MemberDown() { --spawned; }
    SpawnDice& dice() { return dice_; }

  protected:
    // Seeds the dice from the object's name (and its parent's: zones share their spawner's).
    void Awake() override;

    SpawnDice dice_;
    // The gate and the frame countdowns of one frame. `terrain`: the terrain placement's row.
    void GateAndCountdown(bool terrain);
    // One run of the respawn timer, then it schedules itself again.
    void TimerTick();
    // The timer was started or moved on (labels).
    virtual void TimerShown() {}
    // The name the timer's scheduled run is registered under.
    virtual const char* TimerMethod() const = 0;
    // `objectsToCreate` for a batch (RandomMaxSpawner: 1..MaxSpawn-1; else `fill`).
    int BatchSize(int fill);
    // One member of a batch at `objectPosition`: a dead pooled member revived, or a new copy.
    void SpawnOne(engine::Transform& parent);
    // One new copy at `objectPosition`, under `parent`, joined to the population (a pool's
    // initial member or a copy).
    void MakeMember(engine::Transform& parent, bool poolPick);
    // Drops the dead and empty entries of a copy supply's population (characters only).
    void PruneDead();
    // Hides living members beyond the radius and shows them again within it.
    void Cull(const engine::GameObject& player);
    // A point of the square of half-width `radius` round `centre`, 0.2 up, moved onto the
    // nearest point of the navigation mesh when it has one.
    engine::Vec3 SquarePoint(engine::Vec3 centre, float radius);
    // Moves `point` onto the nearest point of the navigation mesh (any area); unchanged when
    // there is no mesh.
    void SnapToNavMesh(engine::Vec3& point) const;
    // The player (once a frame by tag); null, with the message said once, when there is none.
    engine::GameObject* Player();
    // The component a member carries, made by the owner.
    virtual PoolMember* AddMemberComponent(engine::GameObject& member) = 0;

  private:
    bool playerMissing_ = false;
};

}  // namespace citydrive
