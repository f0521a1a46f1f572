/*
 * Checks its set-up on waking, then prepares one of four placements at start: hand-placed points,
 * a square round itself, terrain sites, or zones that each get their own component and cycle.
 * Outside zone placement, each frame updates the player's presence where needed, removes dead
 * members, decides whether a refill is due and passes control to the countdown inherited from
 * SpawnCycle. GetPooledObject and CreatePool make the members and end in FinishBatch, which
 * advances the wave count. NewPosition passes the chosen point on through objectPosition, so it
 * has to run before a member is made.
 */
#include "game/population/vSpawnerSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Text.h"
#include "game/population/vObjectPooling.h"
#include "game/population/vZonePosition.h"

#include <algorithm>
#include <string>

namespace citydrive {

using engine::GameObject;
using engine::Vec3;

vSpawnerSettings::vSpawnerSettings() {
    // The same string is returned by TimerMethod in the header, so renaming one means renaming the
    // other.
    Method("UpdateTimer", [this] { UpdateTimer(); });
}

// True for the two placements that use the wave and time labels. Terrain and zone placement take
// their own branches in Start.
bool vSpawnerSettings::PlacesItself() const {
    return SpawnPosition == vPositionType::Manual || SpawnPosition == vPositionType::Automatic;
}

// Tests the settings in order and returns the first problem found, so fixing one may reveal the
// next. An empty string means the spawner can run; Awake stores that result in usable_.
std::string vSpawnerSettings::Refusal() const {
    auto noRecipe = [](const kit::SpawnTemplate& t) { return !t.make; };
    if (SpawnType == vTypeSpawner::FSM_AI) {
        if (AIPrefab.empty())
            return "its template list (AIPrefab) is empty";
        if (std::any_of(AIPrefab.begin(), AIPrefab.end(),
                        [&](const vFsmAI& t) { return noRecipe(t.AIPrefab); }))
            return "a template of AIPrefab has no recipe";
    } else {
        if (table.empty())
            return "its pickup table (table) is empty";
        if (std::any_of(table.begin(), table.end(),
                        [&](const vLootType& l) { return noRecipe(l.item.dropObject); }))
            return "an item of its pickup table has no drop object";
    }
    // Checked for characters only, because for pickups the table is the spawn list itself and was
    // tested above.
    if (EnableLootsystem && SpawnType == vTypeSpawner::FSM_AI) {
        if (table.empty())
            return "it drops loot (EnableLootsystem) but its loot table (table) is empty";
        if (!collectionObject.make)
            return "it drops loot (EnableLootsystem) but has no collectionObject to drop it in";
    }
    switch (SpawnPosition) {
        case vPositionType::Manual:
            // One live point is enough. Null entries are allowed in the list, and Start and
            // NewPosition step over them.
            if (std::none_of(TransfornManualPositionSpawn.begin(),
                             TransfornManualPositionSpawn.end(),
                             [](const engine::Ref<engine::Transform>& t) { return bool(t); }))
                return "it places by hand but has no manual points (TransfornManualPositionSpawn)";
            break;
        case vPositionType::MultipleZones:
            if (std::none_of(ZoneToSpawn.begin(), ZoneToSpawn.end(), [](const vSpanerZone& z) {
                    return bool(z.TransfornZonePositionSpawn);
                }))
                return "it places in zones but has no zones (ZoneToSpawn)";
            break;
        case vPositionType::TerrainBiome:
            if (possibleTreeSites.empty())
                return "it places on terrain sites but has none (possibleTreeSites)";
            break;
        case vPositionType::Automatic:
            break;
    }
    return {};
}

void vSpawnerSettings::Awake() {
    SpawnCycle::Awake();
    // Refused here, as the scene wakes: the picks would otherwise read an entry that is not there.
    const std::string why = Refusal();
    // Start and Update both return at once when this is false, so no pool, zone or manual point is
    // set up for a refused spawner.
    usable_ = why.empty();
    if (!usable_)
        engine::log::Error("Spawner '{}': {}; it spawns nothing", gameObject().name(), why);
}

void vSpawnerSettings::Start() {
    if (!usable_)
        return;
    // Has to be set before CreatePool runs, since Automatic placement scatters members round this
    // point. Manual placement later overwrites it with the point it picks.
    startingPosition = transform().position();
    const bool copies = UsePoolingsystem == vGenerationSystem::Instantiate_All_Objects_Stable;
    const bool pooling = !copies;
    // Raises a countdown that is too short, and leaves it alone once minutes is above zero. With
    // floorSeconds(4, 5), 0 min 3 s becomes 5 s, while 0 min 5 s and 1 min 0 s stay as they are.
    auto floorSeconds = [this](int below, int to) {
        if (minutes <= 0 && seconds <= below)
            seconds = to;
    };
    if (PlacesItself()) {
        if (copies)
            floorSeconds(4, 5);
        for (engine::Text* label : {TextWave.Get(), TextTime.Get()})
            if (label)
                label->SetText("");
        // The respawn distance lies 5 units outside the detection radius: a radius of 50 gives 55.
        if (GenerateAIOnRadiusAreaSpawner)
            DistplayertoRespanw = AIDetectPlayerRadius + 5.0f;
        if (SpawnPosition == vPositionType::Manual)
            for (const engine::Ref<engine::Transform>& point : TransfornManualPositionSpawn)
                if (engine::Transform* t = point.Get()) {
                    // Update doesn't measure the player's distance for Manual placement. These
                    // components do it at each point and write the result to this spawner's
                    // PlayerInArea.
                    auto* manual = t->gameObject().AddComponent<vManualPosition>();
                    manual->AIDetectPlayerRadius = AIDetectPlayerRadius;
                    manual->AISpawner = this;
                    manual->TagPlayer = TagPlayer;
                }
        if (pooling) {
            floorSeconds(9, 10);
            CreatePool();
        }
    } else if (SpawnPosition == vPositionType::MultipleZones) {
        for (const vSpanerZone& zone : ZoneToSpawn) {
            engine::Transform* centre = zone.TransfornZonePositionSpawn.Get();
            if (!centre)
                continue;
            // The zone takes copies of these values, so changing the spawner's settings later
            // doesn't reach it. The copying has to be finished before InitZone, which reads the
            // radius, the cap and the pooling mode and may build the pool at once.
            auto* z = centre->gameObject().AddComponent<vZonePosition>();
            z->AISpawner = this;
            z->AIDetectPlayerRadius = AIDetectPlayerRadius;
            z->DisableAIOnRadiusDetection = DisableAIOnRadiusDetection;
            z->GenerateAIOnRadiusAreaSpawner = GenerateAIOnRadiusAreaSpawner;
            // With MaxSpawn 10, a zone that has UseDifferentMaxSpawn set and ZoneMaxSpawn 3 is
            // capped at 3; other zones get 10.
            z->MaxSpawn = zone.UseDifferentMaxSpawn ? zone.ZoneMaxSpawn : MaxSpawn;
            z->RandomMaxSpawner = RandomMaxSpawner;
            z->minutes = minutes;
            z->AutomaticPositionSpawnRadius = zone.ZoneRadius;
            z->seconds = seconds;
            z->TimeToFirtSpawn = TimeToFirtSpawn;
            z->SecondsFistSpawn = SecondsFistSpawn;
            z->Pool = &transform();
            z->SpawnType = SpawnType;
            z->TagPlayer = TagPlayer;
            z->UsePoolingsystem = UsePoolingsystem;
            z->InitZone();
        }
    } else {  // TerrainBiome
        if (copies)
            floorSeconds(4, 5);
        // Presence runs only for Automatic placement, so the player is declared present here
        // instead. Forcing the continuous type also keeps FinishBatch from counting waves on
        // terrain.
        PlayerInArea = true;
        GenerateAIOnRadiusAreaSpawner = true;
        TypeSpawn = vSpawnerType::ContinuousSpawner;
        if (pooling) {
            floorSeconds(9, 10);
            CreatePool();
        }
    }
}

// Zones run their own Update, so a spawner in zone placement has nothing to do here. Dead members
// are removed before RefillNeed so that it judges the population as it stands this frame.
void vSpawnerSettings::Update() {
    if (!usable_ || SpawnPosition == vPositionType::MultipleZones)
        return;
    if (SpawnPosition == vPositionType::Automatic)
        Presence();
    RemoveDeadPooling();
    RefillNeed();
    GateAndCountdown(SpawnPosition == vPositionType::TerrainBiome);
}

// Raises an event only when the player crosses the radius, not on each frame spent inside or
// outside. A distance exactly equal to the radius changes nothing, and without a player the last
// state is kept.
void vSpawnerSettings::Presence() {
    GameObject* player = Player();
    if (!player)
        return;
    PlayerDist = glm::length(player->transform().position() - transform().position());
    if (PlayerDist > AIDetectPlayerRadius && PlayerInArea) {
        PlayerInArea = false;
        onPlayerExitRadiusAreaSpawner.Invoke();
    }
    if (PlayerDist < AIDetectPlayerRadius && !PlayerInArea) {
        PlayerInArea = true;
        onPlayerEnterRadiusAreaSpawner.Invoke();
    }
}

// Sets the refill flag but makes nothing itself. Waves wait until the population is empty; the
// continuous type may top up earlier.
void vSpawnerSettings::RefillNeed() {
    if (TypeSpawn == vSpawnerType::WavesSpawner && SpawnPosition != vPositionType::TerrainBiome) {
        if (spawned != 0)
            return;
        // With WavesSpawnerAmount 3, refills are requested while ControlWave is 0, 1 or 2. Once
        // the third wave is gone the count equals 3 and onWaveEnd fires; Eject1 keeps it from
        // firing again on later frames.
        if (ControlWave < WavesSpawnerAmount && MaxSpawn > 0)
            incrementObjectsDestroyed();
        if (ControlWave == WavesSpawnerAmount && Eject1) {
            onWaveEnd.Invoke();
            Eject1 = false;
        }
        return;
    }
    // With a cap of 10 and 7 alive, KeepMaxSpawn asks for a refill now. Without it, or with a
    // random cap, the refill waits until none are left.
    if (KeepMaxSpawn && !RandomMaxSpawner ? spawned < MaxSpawn : spawned == 0)
        incrementObjectsDestroyed();
}

// Sets a flag and counts nothing, so RefillNeed can call it on every frame a refill is due without
// requests piling up.
void vSpawnerSettings::incrementObjectsDestroyed() {
    if (SpawnPosition != vPositionType::MultipleZones)
        ObjectDestroyed = true;
}

void vSpawnerSettings::RemoveDeadPooling() {
    PruneDead();
    if (!DisableAIOnRadiusDetection)
        return;
    if (GameObject* player = Player())
        Cull(*player);
}

void vSpawnerSettings::UpdateTimer() {
    TimerTick();
}

// Only a self-placed wave spawner shows its countdown; in the other cases the label isn't touched.
void vSpawnerSettings::TimerShown() {
    if (PlacesItself() && TypeSpawn == vSpawnerType::WavesSpawner)
        WriteTimer(m, s);
}

// Pads seconds to two digits: 1 and 5 give "1:05", 0 and 12 give "0:12". Without a label it does
// nothing.
void vSpawnerSettings::WriteTimer(int minutesLeft, int secondsLeft) {
    if (engine::Text* label = TextTime.Get())
        label->SetText(std::to_string(minutesLeft) + (secondsLeft < 10 ? ":0" : ":") +
                       std::to_string(secondsLeft));
}

// Offers BatchSize only the room left under the cap: with MaxSpawn 10 and 7 alive it passes 3. At
// the cap it returns before FinishBatch, so no wave is counted and onSpawn stays silent.
void vSpawnerSettings::GetPooledObject() {
    if (spawned >= MaxSpawn)
        return;
    objectsToCreate = BatchSize(MaxSpawn - spawned);
    if (SpawnPosition == vPositionType::MultipleZones)
        return;
    for (int i = 0; i < objectsToCreate; ++i)
        SpawnOne(transform());
    FinishBatch();
}

// The end of every batch: the wave it was, and the idle state a next start needs.
void vSpawnerSettings::FinishBatch() {
    if (TypeSpawn == vSpawnerType::WavesSpawner) {
        // Raised before the event and the label, so listeners already see the new number and the
        // first wave reads "Wave 1".
        ++ControlWave;
        onWaveStart.Invoke();
        if (engine::Text* label = TextWave.Get())
            label->SetText("Wave " + std::to_string(ControlWave));
    }
    ControlUpdate = 1;
    onSpawn.Invoke();
}

// Builds the starting population at set-up, without a countdown. Because it ends in FinishBatch,
// the pool counts as the first wave of a wave spawner.
void vSpawnerSettings::CreatePool() {
    objectsToCreate = BatchSize(MaxSpawn);
    if (SpawnPosition == vPositionType::MultipleZones)
        return;
    for (int i = 0; i < objectsToCreate; ++i) {
        NewPosition();
        MakeMember(transform(), true);
    }
    FinishBatch();
}

// The type-specific step of making a member: it ties the member to this spawner, which the member
// needs to find its owner.
PoolMember* vSpawnerSettings::AddMemberComponent(GameObject& member) {
    auto* pooling = member.AddComponent<vObjectPooling>();
    pooling->Pool = &transform();
    pooling->AISpawner = this;
    return pooling;
}

void vSpawnerSettings::NewPosition() {
    switch (SpawnPosition) {
        case vPositionType::Manual: {
            const int count = int(TransfornManualPositionSpawn.size());
            if (count == 0)
                return;
            // The draw can be -1, which the clamp turns into 0, so the first point comes up more
            // often than the others: with three points, both -1 and 0 select index 0.
            const int index = std::clamp(dice_.Range(-1, count), 0, count - 1);
            indexOfDestination = index;
            // If the chosen entry is null, startingPosition keeps its previous value: the last
            // point used or, at first, the spawner's own position.
            if (const engine::Transform* point = TransfornManualPositionSpawn[size_t(index)].Get())
                startingPosition = point->position();
            const float dx = dice_.Range(0.0f, 3.0f);
            const float dz = dice_.Range(0.0f, 3.0f);
            objectPosition = startingPosition + Vec3(dx, 0.2f, dz);
            break;
        }
        case vPositionType::Automatic:
        case vPositionType::MultipleZones:
            objectPosition = SquarePoint(startingPosition, AutomaticPositionSpawnRadius);
            break;
        case vPositionType::TerrainBiome: {
            if (possibleTreeSites.empty())
                return;
            treeSite = possibleTreeSites[size_t(dice_.Range(0, int(possibleTreeSites.size())))];
            SnapToNavMesh(treeSite);
            // The height is read after SnapToNavMesh, so it belongs to the point as snapping left
            // it. Without a TerrainData function the point's own y is used.
            const float h = TerrainData ? TerrainData(treeSite) : treeSite.y;
            treeSite.y = h;
            objectPositionTerrain = h;
            // Both thresholds are strict. Under UseMinimumThresholdOnly with
            // AttitudeToStartPlacing 20, a site at 25 is taken and one at exactly 20 is not. When
            // a site isn't taken, objectPosition keeps its earlier value.
            const bool use =
                placing == vPlacingSetting::UseAllMapHeight ||
                (placing == vPlacingSetting::UseMaximumThresholdOnly &&
                 h < AttitudeToStopPlacing) ||
                (placing == vPlacingSetting::UseMinimumThresholdOnly && h > AttitudeToStartPlacing);
            if (use)
                objectPosition = treeSite;
            break;
        }
    }
}

const engine::InspectableType* vSpawnerSettings::inspectable() const {
    using S = vSpawnerSettings;
    // Built once and shared by all spawners; the getters receive the instance to read, so no
    // per-object state is held here.
    static const engine::InspectableType type{
        "vSpawnerSettings",
        {engine::Field<S>("spawned", [](const S& c) { return c.spawned; }),
         engine::Field<S>("MaxSpawn", [](const S& c) { return c.MaxSpawn; }),
         engine::Field<S>("ControlWave", [](const S& c) { return c.ControlWave; }),
         engine::Field<S>("PlayerInArea", [](const S& c) { return c.PlayerInArea; }),
         engine::Field<S>("InitGame", [](const S& c) { return c.InitGame; }),
         engine::Field<S>("m", [](const S& c) { return c.m; }),
         engine::Field<S>("s", [](const S& c) { return c.s; })}};
    return &type;
}

}  // namespace citydrive
