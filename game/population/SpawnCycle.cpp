/*
 * Keeps a population topped up around a place. GateAndCountdown counts down frames while a refill
 * is due and the player is on the required side of the radius, then startTimer begins a countdown
 * that TimerTick moves on once a second. When it runs out, spawnObjects hands over to the owner's
 * GetPooledObject, and SpawnOne and MakeMember bring in single members and count them in spawned.
 * ObjectDestroyed, ControlUpdate, InitGame and respawnTime carry the state between frames. Random
 * choices come from one seeded dice_, so adding, dropping or reordering a draw changes every later
 * one.
 */
#include "game/population/SpawnCycle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavSystem.h"
#include "engine/time/Time.h"
#include "game/population/vObjectPooling.h"
#include "game/population/vSpawnerSettings.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using engine::GameObject;
using engine::Vec3;

namespace {

// How far from a drawn point the navigation mesh is searched.
constexpr float kNavSearch = 1000.0f;

// The engine's lookups by tag: the object found is kept while it is alive, active and still
// so tagged, so the scene is walked only when it is gone (and then at most once a frame).
class PlayerLookup final : public engine::EngineSystem {
  public:
    explicit PlayerLookup(engine::Engine& engine) : engine_(engine) {}

    // Entries are kept per tag and start at frame -1, so a new tag can be looked up at once. A
    // failed walk also stamps its frame, so later callers in that frame get null without walking
    // again.
    GameObject* Find(const std::string& tag) {
        const int64_t frame = engine_.time().frameCount;
        Entry* entry = nullptr;
        for (Entry& e : entries_)
            if (e.tag == tag)
                entry = &e;
        if (!entry) {
            entries_.push_back({tag, -1, {}});
            entry = &entries_.back();
        }
        GameObject* kept = entry->found.Get();
        if (kept && kept->activeInHierarchy() && kept->CompareTag(tag))
            return kept;
        if (entry->frame != frame) {
            entry->frame = frame;
            entry->found = engine_.FindWithTag(tag);
        }
        return entry->found.Get();
    }

  private:
    struct Entry {
        std::string tag;
        int64_t frame = -1;  // of the last walk
        engine::Ref<GameObject> found;
    };
    engine::Engine& engine_;
    std::vector<Entry> entries_;
};

}  // namespace

GameObject* FindPlayerByTag(engine::Engine& engine, const std::string& tag) {
    GameObject* player = engine.GetOrCreateSystem<PlayerLookup>().Find(tag);
    // Switched off since the lookup: gone for the rest of this frame too.
    return player && player->activeInHierarchy() ? player : nullptr;
}

void SpawnDice::Seed(std::string_view name) {
    // FNV-1a: the same number from a name on every platform.
    uint32_t hash = 2166136261u;
    // The cast to uint8_t matters: char is signed on some platforms, and a sign-extended byte
    // above 127 would change the hash.
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    bits_.seed(hash);
}

float SpawnDice::Value() {
    return engine::Random::UnitFromBits(uint32_t(bits_()));
}

// The clamp removes any rounding past the ends, and its own min and max let the bounds be given in
// either order.
float SpawnDice::Range(float min, float max) {
    return std::clamp(std::lerp(min, max, Value()), std::min(min, max), std::max(min, max));
}

int SpawnDice::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened first because max - min can overflow an int. For a span of 3 the limit below is
    // 4294967295, so just that one value out of 2^32 is drawn again.
    const uint32_t span = uint32_t(int64_t(max) - min);
    // Unbiased: the draws past the last whole multiple of the span are drawn again.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t drawn;
    do {
        drawn = uint32_t(bits_());
    } while (drawn >= limit);
    return min + int(drawn % span);
}

GameObject* SpawnCycle::Player() {
    GameObject* player = FindPlayerByTag(engine(), TagPlayer);
    // Said when the player goes missing, not on every frame it stays missing.
    if (!player && !playerMissing_)
        engine::log::Warn("{} ('{}')", kNoPlayerMessage, gameObject().name());
    playerMissing_ = !player;
    return player;
}

void SpawnCycle::Awake() {
    const engine::Transform* parent = transform().parent();
    dice_.Seed((parent ? parent->gameObject().name() + "/" : std::string()) + gameObject().name());
}

// With TimeToFirtSpawn set, the batch comes at once and the flag is used up; the run scheduled
// below then finds InitGame false and stops. Otherwise the batch waits until the timer runs out.
void SpawnCycle::startTimer() {
    InitGame = true;
    if (TimeToFirtSpawn) {
        TimeToFirtSpawn = false;
        spawnObjects();
        InitGame = false;
    }
    m = minutes;
    // At least 5 seconds are loaded even when minutes are set: 1 minute 0 seconds starts at m = 1,
    // s = 5, takes 5 runs to reach m = 0, s = 59, and spawns on the 64th run.
    s = seconds <= 5 ? 5 : seconds;
    TimerShown();
    // One chain of timer runs at a time: a run still pending from the last batch would
    // otherwise count this timer down twice as fast.
    CancelInvoke(TimerMethod());
    Invoke(TimerMethod(), 1.0f);
}

void SpawnCycle::TimerTick() {
    if (!InitGame)
        return;
    --s;
    if (s <= 0) {
        if (m != 0) {
            --m;
            s = 59;
        } else {
            // The run scheduled after this batch ends the chain, since it returns on InitGame
            // before scheduling another.
            spawnObjects();
            InitGame = false;
        }
    }
    TimerShown();
    Invoke(TimerMethod(), 1.0f);
}

// The delay is reloaded and the refill request cleared before the batch, so anything
// GetPooledObject sets in them stands.
void SpawnCycle::spawnObjects() {
    respawnTime = SecondsToRespawn;
    ObjectDestroyed = false;
    GetPooledObject();
}

// ObjectDestroyed stays set while the timer runs, so the gate can remain open for many frames.
// ControlUpdate going from 1 to 2 is what keeps those frames from starting the timer again.
void SpawnCycle::GateAndCountdown(bool terrain) {
    // The countdown primitives: both move once a frame, only while the gate is open.
    auto tickDelay = [this] {
        if (respawnTime > 0.0f)
            respawnTime -= 1.0f;
        return respawnTime <= 0.0f;
    };
    auto tickFirst = [this] {
        if (SecondsFistSpawn <= 0)
            return true;
        --SecondsFistSpawn;
        return SecondsFistSpawn == 0;
    };
    auto start = [this] {
        if (ControlUpdate != 1)
            return false;
        ControlUpdate = 2;
        startTimer();
        return true;
    };
    const bool inside = GenerateAIOnRadiusAreaSpawner && !terrain;
    const bool open = (inside || terrain ? PlayerInArea : !PlayerInArea) && ObjectDestroyed;
    if (!open)
        return;
    const bool near = PlayerDist < DistplayertoRespanw;
    // The order inside each && decides which counter moves, as the second waits for the first to
    // finish. With SecondsFistSpawn at 100 and respawnTime at 10, either order completes on the
    // 109th open frame. The distance test comes last in the inside case, so a distant player
    // delays the start but not the counting.
    if (TimeToFirtSpawn) {
        bool started = false;
        if (inside) {
            if (tickFirst() && tickDelay() && near)
                started = start();
        } else if (tickDelay() && tickFirst()) {
            started = start();
        }
        if (!started || TimeToFirtSpawn)
            return;
    }
    if (tickDelay() && (!inside || near))
        start();
}

// The 0.2 lift lasts only if no mesh point is found; a snapped point takes the mesh position whole
// and may land outside the square.
Vec3 SpawnCycle::SquarePoint(Vec3 centre, float radius) {
    // Two statements: the draws keep their order.
    const float dx = dice_.Range(-radius, radius);
    const float dz = dice_.Range(-radius, radius);
    Vec3 point = centre + Vec3(dx, 0.2f, dz);
    SnapToNavMesh(point);
    return point;
}

void SpawnCycle::SnapToNavMesh(Vec3& point) const {
    if (const engine::NavSystem* nav = engine::NavSystem::Of(engine()))
        if (auto hit = nav->SamplePosition(point, kNavSearch, engine::NavAreas::kAllAreas))
            point = hit->position;
}

// The upper bound is exclusive, so MaxSpawn 5 gives 1 to 4, while MaxSpawn 1 or less still gives
// 1.
int SpawnCycle::BatchSize(int fill) {
    return RandomMaxSpawner ? dice_.Range(1, MaxSpawn) : fill;
}

// One draw is compared with each rate in list order; rates are not summed. With rates 0.3 and 0.6,
// a draw of 0.2 takes the first, 0.5 the second, and 0.8 falls back to the first. An entry is
// never reached if an earlier one has an equal or higher rate.
vFsmAI SpawnCycle::PickLootDropFSMAIPrefabs() {
    vSpawnerSettings* settings = Settings();
    if (!settings || settings->AIPrefab.empty())
        return {};
    const float r = dice_.Value();
    for (const vFsmAI& entry : settings->AIPrefab)
        if (entry.dropRate > r)
            return entry;
    return settings->AIPrefab.front();
}

// Takes the first dead member with a positive rate, without a draw. The fallback may be alive, so
// the caller has to check onDeadAI.
vFsmAI SpawnCycle::PickLootDropFSMPooling() {
    std::vector<vFsmAI>& population = Population();
    for (const vFsmAI& entry : population) {
        const PoolMember* member = entry.pooling.Get();
        if (entry.dropRate > 0.0f && member && member->onDeadAI)
            return entry;
    }
    return population.empty() ? vFsmAI{} : population.front();
}

// No draw is made here: the first line with a positive rate wins, so table order decides.
vLootType SpawnCycle::PickLootDropTable() {
    vSpawnerSettings* settings = Settings();
    if (!settings || settings->table.empty())
        return {};
    for (const vLootType& entry : settings->table)
        if (entry.dropRate > 0.0f)
            return entry;
    return settings->table.front();
}

void SpawnCycle::MakeMember(engine::Transform& parent, bool poolPick) {
    vSpawnerSettings* settings = Settings();
    if (!settings)
        return;
    GameObject* copy = nullptr;
    float rate = 0.0f;
    if (SpawnType == vTypeSpawner::FSM_AI) {
        const std::vector<vFsmAI>& templates = settings->AIPrefab;
        if (templates.empty())
            return;
        // With a single template the index is 0 in any case, but the call still uses up one draw;
        // removing it would shift the later ones.
        _ai = poolPick || templates.size() > 1
                  ? PickLootDropFSMAIPrefabs()
                  : templates[size_t(dice_.Range(0, int(templates.size())))];
        if (_ai.AIPrefab.make)
            copy = _ai.AIPrefab.make(engine(), objectPosition, engine::math::Identity(), &parent);
        rate = _ai.dropRate;
        if (copy)
            if (kit::WaypointArea* area = settings->WaypointArea.Get())
                if (auto* patrol = copy->GetComponentInChildren<kit::WaypointPatrol>(true))
                    patrol->SetWaypointArea(area);
    } else {
        const std::vector<vLootType>& loot = settings->table;
        if (loot.empty())
            return;
        _item = poolPick || loot.size() > 1 ? PickLootDropTable()
                                            : loot[size_t(dice_.Range(0, int(loot.size())))];
        if (_item.item.dropObject.make)
            copy = _item.item.Drop(engine(), objectPosition, &parent);
        rate = _item.dropRate;
    }
    // Set even when nothing was made, so it never keeps an earlier copy. A failed make leaves the
    // population and spawned untouched.
    _AIInst = copy;
    if (!copy)
        return;
    if (copy->transform().parent() != &parent)
        copy->transform().SetParent(&parent, true);
    PoolMember* member = AddMemberComponent(*copy);
    vFsmAI entry;
    entry.AIInst = copy;
    entry.pooling = member;
    // The rate travels with the member because PickLootDropFSMPooling passes over entries whose
    // rate is zero.
    entry.dropRate = rate;
    Population().push_back(std::move(entry));
    ++spawned;
}

void SpawnCycle::SpawnOne(engine::Transform& parent) {
    NewPosition();
    if (UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta) {
        std::vector<vFsmAI>& population = Population();
        if (population.empty())
            return;
        const vFsmAI chosen = population.size() > 1
                                  ? PickLootDropFSMPooling()
                                  : population[size_t(dice_.Range(0, int(population.size())))];
        PoolMember* member = chosen.pooling.Get();
        GameObject* copy = chosen.AIInst.Get();
        if (!member || !copy || !member->onDeadAI)
            return;  // an alive pick brings nobody this time
        // Placed before it is switched on, so a hidden member doesn't show up where it died.
        // EnableAI then clears onDeadAI, which keeps the next pick of the same batch from choosing
        // it again.
        copy->transform().SetPosition(objectPosition);
        copy->SetActive(true);
        member->EnableAI(true);
        ++spawned;
        return;
    }
    MakeMember(parent, false);
}

// A pool is left alone because its dead entries are the supply SpawnOne revives. Here they would
// only pile up, as each refill makes new copies.
void SpawnCycle::PruneDead() {
    if (SpawnType != vTypeSpawner::FSM_AI ||
        UsePoolingsystem != vGenerationSystem::Instantiate_All_Objects_Stable)
        return;
    std::erase_if(Population(), [](const vFsmAI& entry) {
        const GameObject* copy = entry.AIInst.Get();
        if (!copy)
            return true;
        const auto* motor = copy->GetComponent<kit::AICharacter>();
        return motor && motor->isDead();
    });
}

// Dead members are skipped, or a body already put away would be switched on again. At exactly the
// radius nothing changes: with 80, a member at 81 is hidden and one at 79 shown.
void SpawnCycle::Cull(const GameObject& player) {
    const Vec3 at = player.transform().position();
    const float radius = AIDetectPlayerRadius;
    for (const vFsmAI& entry : Population()) {
        GameObject* copy = entry.AIInst.Get();
        const PoolMember* member = entry.pooling.Get();
        // Only the owner's own members (a member taken elsewhere is not culled here).
        if (!copy || !member || member->onDeadAI || copy->transform().parent() != &transform())
            continue;
        const float d = glm::length(copy->transform().position() - at);
        if (d > radius && copy->activeSelf())
            copy->SetActive(false);
        else if (d < radius && !copy->activeSelf())
            copy->SetActive(true);
    }
}

}  // namespace citydrive
