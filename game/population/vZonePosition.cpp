/*
 * Runs a spawner's cycle round a single zone centre, and lets hand-placed points report the
 * player's presence to their spawner. The spawner adds the zone component, fills in its settings
 * and then calls InitZone, which records the centre and may build a pool. From then on each frame
 * updates presence, removes dead members, requests a refill once the zone is empty and runs the
 * inherited countdown. A manual point makes no members; it only writes the spawner's PlayerInArea
 * and raises its events.
 */
#include "game/population/vZonePosition.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/population/vObjectPooling.h"
#include "game/population/vSpawnerSettings.h"

namespace citydrive {

using engine::GameObject;

vZonePosition::vZonePosition() {
    Method("UpdateTimerZone", [this] { UpdateTimerZone(); });
}

// Call it only after the settings are copied in: it reads the radius, the cap and the pooling mode
// straight away.
void vZonePosition::InitZone() {
    startingPosition = transform().position();
    if (GenerateAIOnRadiusAreaSpawner)
        DistplayertoRespanw = AIDetectPlayerRadius + 5.0f;
    if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta)
        CreatePool();
}

// Unlike GetPooledObject, this raises no onSpawn and leaves ControlUpdate alone.
void vZonePosition::CreatePool() {
    objectsToCreate = BatchSize(MaxSpawn);
    for (int i = 0; i < objectsToCreate; ++i) {
        NewPosition();
        MakeMember(transform(), true);
    }
}

// Does nothing once the spawner is gone. A refill is requested only at zero members, so a zone
// that has lost some of its population isn't topped up until the rest are gone too.
void vZonePosition::Update() {
    if (!AISpawner)
        return;
    RemoveDeadPooling();
    if (spawned == 0)
        ObjectDestroyed = true;
    GateAndCountdown(false);
}

void vZonePosition::RemoveDeadPooling() {
    if (GameObject* player = Player()) {
        // Presence is measured even when culling is off. Without a player both are skipped, but
        // the dead are still pruned below.
        PlayerDist = glm::length(player->transform().position() - transform().position());
        vSpawnerSettings* spawner = AISpawner.Get();
        // A zone raises the spawner's enter event as the player leaves and the exit event as
        // the player arrives, the other way round from the spawner's own presence.
        if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
            PlayerInArea = false;
            if (spawner)
                spawner->onPlayerEnterRadiusAreaSpawner.Invoke();
        }
        if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
            PlayerInArea = true;
            if (spawner)
                spawner->onPlayerExitRadiusAreaSpawner.Invoke();
        }
        if (DisableAIOnRadiusDetection)
            Cull(*player);
    }
    PruneDead();
}

void vZonePosition::UpdateTimerZone() {
    TimerTick();
}

void vZonePosition::GetPooledObject() {
    if (spawned >= MaxSpawn)
        return;
    // Only the free room is offered: a cap of 5 with 2 alive passes 3 to BatchSize.
    objectsToCreate = BatchSize(MaxSpawn - spawned);
    for (int i = 0; i < objectsToCreate; ++i)
        SpawnOne(transform());
    ControlUpdate = 1;
    if (vSpawnerSettings* spawner = AISpawner.Get())
        spawner->onSpawn.Invoke();
}

// Uses the centre recorded by InitZone, so moving the centre object later doesn't move the area.
void vZonePosition::NewPosition() {
    objectPosition = SquarePoint(startingPosition, AutomaticPositionSpawnRadius);
}

PoolMember* vZonePosition::AddMemberComponent(GameObject& member) {
    auto* pooling = member.AddComponent<vObjectPoolingZone>();
    pooling->Pool = &transform();
    pooling->AISpawner = this;
    return pooling;
}

const engine::InspectableType* vZonePosition::inspectable() const {
    using Z = vZonePosition;
    static const engine::InspectableType type{
        "vZonePosition",
        {engine::Field<Z>("spawned", [](const Z& c) { return c.spawned; }),
         engine::Field<Z>("MaxSpawn", [](const Z& c) { return c.MaxSpawn; }),
         engine::Field<Z>("PlayerInArea", [](const Z& c) { return c.PlayerInArea; }),
         engine::Field<Z>("InitGame", [](const Z& c) { return c.InitGame; })}};
    return &type;
}

void vManualPosition::Update() {
    GameObject* player = FindPlayerByTag(engine(), TagPlayer);
    if (!player) {
        // Warns once per absence: the flag holds back repeats on later frames and is cleared when
        // the player is found again.
        if (!playerMissing_)
            engine::log::Warn("{} ('{}')", kNoPlayerMessage, gameObject().name());
        playerMissing_ = true;
        return;
    }
    playerMissing_ = false;
    vSpawnerSettings* spawner = AISpawner.Get();
    PlayerDist = glm::length(player->transform().position() - transform().position());
    if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
        PlayerInArea = false;
        if (spawner) {
            // The spawner's flag is written only when this point's own state changes, so between
            // crossings a value set by another point stands.
            spawner->PlayerInArea = false;
            spawner->onPlayerEnterRadiusAreaSpawner.Invoke();
        }
    }
    if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
        PlayerInArea = true;
        if (spawner) {
            spawner->PlayerInArea = true;
            spawner->onPlayerExitRadiusAreaSpawner.Invoke();
        }
    }
}

}  // namespace citydrive
