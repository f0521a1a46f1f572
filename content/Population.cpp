/*
 * Turns the population section of the game's data into spawners for walkers, talkers and pickups,
 * and keeps them running. ReadPopulation checks the data tree into tunings; BuildPopulation later
 * takes those tunings with the city's layout and makes sleeping spawners under one root.
 * PopulationStart on that root wakes them in the order they were listed, while PopulationAnchor
 * moves a tagged object along with the player, whose tag is handed to each spawner. Census objects
 * shared with the engine's state values count members on demand. The developer controls find the
 * root and the anchor again by component type and by tag.
 */
#include "content/Population.h"

#include "content/ContentData.h"
#include "content/Models.h"
#include "content/People.h"
#include "content/ScenePieces.h"
#include "content/city/CityLayout.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/core/Transform.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/Primitives.h"
#include "engine/log/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/Wallet.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerContact.h"
#include "game/population/vObjectPooling.h"
#include "game/population/vSpawnerSettings.h"
#include "game/population/vZonePosition.h"
#include "kit/character/AICharacter.h"
#include "kit/character/Items.h"
#include "kit/data/DataFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;
using kit::data::DataNode;

namespace {

// Reads the settings that the spawner kinds share. It does not call OnlyKnownKeys on the node
// itself, because the caller still has its own keys to read there, such as zoneRadius or points;
// the caller closes the node afterwards.
SpawnerTunings ReadSpawner(const DataNode& node, bool person) {
    SpawnerTunings t;
    if (person)
        t.person = node.String("person");
    // Choice gives the index of the word in its list, so reordering the words here would silently
    // swap the meaning: "pool" is 0 and "waves", below, is 1.
    t.pool = node.Choice("supply", {"pool", "copies"}) == 0;
    t.waves = node.Choice("refill", {"continuous", "waves"}) == 1;
    // The wave count is asked for only with the "waves" refill; a continuous spawner keeps the
    // default of the struct.
    if (t.waves)
        t.waveCount = node.Int("waves", 1, 1000);
    t.maxSpawn = node.Int("maxSpawn", 1, 64);
    t.keepMaxSpawn = node.Bool("keepMaxSpawn");
    t.randomBatches = node.Bool("randomBatches");
    t.detectRadius = node.Float("detectRadius", 1.0, 2000.0);
    t.cull = node.Bool("cull");
    t.refillWhileNear = node.Bool("refillWhileNear");
    const DataNode timer = node.Object("timer");
    t.minutes = timer.Int("minutes", 0, 600);
    t.seconds = timer.Int("seconds", 0, 59);
    timer.OnlyKnownKeys();
    // An absent key leaves the optional empty, which differs from a given 0: NewSpawner turns the
    // first into no first-spawn timer and the second into a timer of 0 frames.
    if (node.Has("firstSpawnFrames"))
        t.firstSpawnFrames = node.Int("firstSpawnFrames", 0, 100000);
    t.respawnFrames = node.Float("respawnFrames", 0.0, 100000.0);
    t.destroyDead = node.Bool("destroyDead");
    return t;
}

// The names of pickup items a list gives (objects with "item"), each checked against the
// items.
std::vector<LootTunings> ReadLoot(const DataNode& parent, const char* key,
                                  const PopulationData& data, bool counts) {
    // The names are looked up in the items read so far, so the items must already be in the data
    // when this is called. Without `counts` the amounts and drop rate are not read and keep their
    // defaults.
    std::vector<LootTunings> list;
    for (const DataNode& entry : parent.Objects(key, 1)) {
        LootTunings l;
        l.item = entry.String("item");
        if (!data.Item(l.item))
            entry.Fail("item", "expected the name of one of the items, found \"" + l.item + "\"");
        if (counts) {
            l.min = entry.Int("min", 0, 1000);
            // The lower bound is the min just read, so the range cannot be reversed: a min of 3
            // accepts a max from 3 to 1000.
            l.max = entry.Int("max", l.min, 1000);
            l.dropRate = entry.Float("dropRate", 0.0, 1.0);
        }
        entry.OnlyKnownKeys();
        list.push_back(l);
    }
    return list;
}

}  // namespace

// The pointer leads into the items vector, so it holds only until that vector grows or goes away.
// An unknown name gives null.
const PickupItemTunings* PopulationData::Item(const std::string& name) const {
    for (const PickupItemTunings& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// `blocks` and `secondBlocks` are the column and row counts of the two districts and bound where a
// shop may be. The items are read first, as the loot and pickup lists that follow are checked
// against them.
PopulationData ReadPopulation(const DataNode& root, Vec2 blocks, Vec2 secondBlocks) {
    PopulationData p;
    p.anchorTag = root.String("anchorTag");
    p.lootLifetime = root.Float("lootLifetime", 1.0, 3600.0);
    for (const DataNode& item : root.Objects("items", 1)) {
        PickupItemTunings t;
        t.name = item.String("name");
        t.id = item.Int("id", 1, 1000000);
        t.stackable = item.Bool("stackable");
        t.coins = item.Int("coins", 0, 100000);
        t.color = item.Color("color");
        // Names must be unique because the lists refer to items by name, and ids because a pickup
        // finds its coins by id. When both repeat, the name is the one reported.
        for (const PickupItemTunings& other : p.items)
            if (other.name == t.name || other.id == t.id)
                item.Fail(other.name == t.name ? "name" : "id",
                          "expected one item each, found a repeat");
        item.OnlyKnownKeys();
        p.items.push_back(t);
    }

    const DataNode walkers = root.Object("walkers");
    p.walkers = ReadSpawner(walkers, true);
    p.walkerZoneRadius = walkers.Float("zoneRadius", 1.0, 100.0);
    p.walkerLoot = ReadLoot(walkers, "loot", p, true);
    walkers.OnlyKnownKeys();

    const DataNode plaza = root.Object("plazaTalkers");
    p.plazaTalkers = ReadSpawner(plaza, true);
    for (const DataNode& point : plaza.Objects("points", 1)) {
        // A share of the plaza's size measured from its centre: 0 is the middle and -0.5 and 0.5
        // are the edges.
        p.plazaPoints.push_back(point.Vec2("at", -0.5, 0.5));
        point.OnlyKnownKeys();
    }
    plaza.OnlyKnownKeys();

    const DataNode shops = root.Object("shopTalkers");
    p.shopTalkers = ReadSpawner(shops, true);
    for (const DataNode& shop : shops.Objects("shops", 1)) {
        ShopPlace s;
        s.secondDistrict = shop.Choice("district", {"main", "second"}) == 1;
        // The district has to be known before the column and row are read, since it sets their
        // limits: with 4 columns the column may be 0 to 3.
        const Vec2 size = s.secondDistrict ? secondBlocks : blocks;
        s.column = shop.Int("column", 0, int(size.x) - 1);
        s.row = shop.Int("row", 0, int(size.y) - 1);
        // Counts quarter turns: BuildPopulation multiplies it by 90 degrees to get the direction
        // the shop front faces.
        s.side = shop.Int("side", 0, 3);
        shop.OnlyKnownKeys();
        p.shops.push_back(s);
    }
    shops.OnlyKnownKeys();

    const DataNode park = root.Object("parkPickups");
    p.parkPickups = ReadSpawner(park, false);
    // Park entries name an item and nothing more, so the reader is told not to expect counts, and
    // only the names are kept.
    for (const LootTunings& l : ReadLoot(park, "items", p, false))
        p.parkItems.push_back(l.item);
    p.parkSiteSpacing = park.Float("siteSpacing", 1.0, 100.0);
    p.parkClearHeight = park.Float("clearHeight", 0.05, 10.0);
    park.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return p;
}

namespace {

// ---- The pickups --------------------------------------------------------------------------

// A pickup on the ground: the player walking or driving through it takes its items, worth
// their coins, and presses its action (which puts a pooled pickup away, or removes it).
class PopulationPickup : public Behaviour {
  public:
    // The item kinds with their coins, copied into each pickup, since a held item carries just an
    // id and an amount.
    std::vector<PickupItemTunings> worth;

    // Pays for what is held before pressing the action, because a reusable pickup has its list
    // emptied afterwards. Colliders that are not the player's leave the pickup untouched.
    void OnTriggerEnter(Collider& other) override {
        auto* items = GetComponent<kit::ItemCollection>();
        if (!items || !IsPlayerCollider(other))
            return;
        // Each held item is matched to its kind by id: 2 of a kind worth 5 coins and 1 of a kind
        // worth 20 make 2 * 5 + 1 * 20 = 30. An id with no matching kind adds nothing.
        int coins = 0;
        for (const kit::ItemReference& held : items->items)
            for (const PickupItemTunings& kind : worth)
                if (kind.id == held.id)
                    coins += kind.coins * held.amount;
        // A pickup worth nothing skips the wallet but is still used up by the action below.
        if (coins > 0)
            Wallet::Of(engine()).Earn(coins);
        items->PressAction();
        // A pooled pickup is used again: what it held was taken.
        if (!items->destroyAfterUse)
            items->items.clear();
    }
};

// A pickup of `item` (holding one of it when `filled`); `lifetime` seconds, when given, and it
// removes itself.
kit::SpawnTemplate PickupRecipe(const PickupItemTunings& item, bool filled,
                                std::optional<float> lifetime,
                                const std::vector<PickupItemTunings>& worth) {
    // The look is made once per recipe and shared by the pickups it builds. The recipe captures
    // copies, as it is called long after the references passed in here may have ended.
    auto look = Look(("Pickup " + item.name).c_str(), item.color);
    return {"Pickup " + item.name, [item, filled, lifetime, worth, look](Engine& engine, Vec3 at,
                                                                         Quat, Transform* parent) {
                GameObject* go = engine.CreateGameObject("Pickup " + item.name, parent);
                // Kept asleep until its collider, items and worth are in place, so the pickup
                // cannot wake or be touched half built.
                go->SetActive(false);
                go->SetLayer(kIgnoreRaycastLayer);
                // The centre sits 0.6 above the given point and the trigger's radius is 1, so the
                // sphere reaches 0.4 below that point and meets a player on the ground.
                go->transform().SetPosition(at + Vec3(0.0f, 0.6f, 0.0f));
                auto* sphere = go->AddComponent<SphereCollider>();
                sphere->SetRadius(1.0f);
                sphere->SetTrigger(true);
                GameObject* face =
                    CreatePrimitive(engine, PrimitiveType::Cylinder, &go->transform(), look);
                face->GetComponent<MeshFilter>()->sharedMesh = CoinModel();
                // The shape is flattened along its own y axis, then turned 90 degrees about x,
                // which lays that thin axis level and stands the coin on its edge.
                face->transform().SetLocalScale(Vec3(0.6f, 0.08f, 0.6f));
                face->transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
                auto* items = go->AddComponent<kit::ItemCollection>();
                // An unfilled pickup starts with an empty collection and pays nothing until
                // something is added to it; the walkers' loot bag is made this way.
                if (filled)
                    items->Add({item.id, 1});
                go->AddComponent<PopulationPickup>()->worth = worth;
                // The countdown starts when the pickup is built, whether or not anyone comes near
                // it.
                if (lifetime)
                    engine.Destroy(go, *lifetime);
                go->SetActive(true);
                return go;
            }};
}

// The definition carries its own recipe for a pickup holding one of the item. That pickup gets no
// lifetime; only the loot bag is given one.
kit::ItemDefinition ItemOf(const PickupItemTunings& item,
                           const std::vector<PickupItemTunings>& worth) {
    return kit::ItemDefinition{item.id, item.name, item.stackable,
                               PickupRecipe(item, true, std::nullopt, worth)};
}

// ---- The people ---------------------------------------------------------------------------

// ---- The spawners -------------------------------------------------------------------------

// A spawner on a new sleeping object under `root`, filled in from its tunings.
vSpawnerSettings* NewSpawner(Engine& engine, Transform& root, const std::string& name,
                             const SpawnerTunings& t, const std::string& anchorTag) {
    // The object sleeps from the start so that the caller can still set positions, zones and loot
    // before the spawner first runs. PopulationStart wakes it later.
    GameObject* go = engine.CreateGameObject(name, &root);
    go->SetActive(false);
    auto* s = go->AddComponent<vSpawnerSettings>();
    s->UsePoolingsystem = t.pool ? vGenerationSystem::Object_Pooling_Beta
                                 : vGenerationSystem::Instantiate_All_Objects_Stable;
    s->TypeSpawn = t.waves ? vSpawnerType::WavesSpawner : vSpawnerType::ContinuousSpawner;
    s->WavesSpawnerAmount = t.waveCount;
    s->MaxSpawn = t.maxSpawn;
    s->KeepMaxSpawn = t.keepMaxSpawn;
    s->RandomMaxSpawner = t.randomBatches;
    s->AIDetectPlayerRadius = t.detectRadius;
    s->DisableAIOnRadiusDetection = t.cull;
    s->GenerateAIOnRadiusAreaSpawner = t.refillWhileNear;
    s->minutes = t.minutes;
    s->seconds = t.seconds;
    // The optional is split into a flag and a number, so the 0 used for an absent value is not
    // mistaken for a real setting.
    s->TimeToFirtSpawn = t.firstSpawnFrames.has_value();
    s->SecondsFistSpawn = t.firstSpawnFrames.value_or(0);
    s->SecondsToRespawn = t.respawnFrames;
    s->DestroyGameObject = t.destroyDead;
    s->TagPlayer = anchorTag;
    // The park's spawner has no person in its tunings, so its list of people stays empty and its
    // table of items is filled by BuildPopulation instead.
    if (!t.person.empty())
        s->AIPrefab.push_back(vFsmAI(PersonTemplate(t.person), 1.0f));
    return s;
}

// The blocks of both districts, in the generator's order: the main district's rows, then the
// second's, each row by column.
struct Block {
    bool secondDistrict = false;
    int column = 0;
    int row = 0;
    Bounds bounds;
};

// Column and row are worked out from a pavement's place in the list alone, so this depends on
// PiecesOf keeping the generator's order.
std::vector<Block> Blocks(const CityLayout& city) {
    std::vector<Block> blocks;
    int index = 0;
    for (const CityPiece* piece : city.PiecesOf(CityPieceKind::Pavement)) {
        // A skipped piece does not advance the index; counting the footways would shift the column
        // and row of the blocks after them.
        const GameObject* slab = piece->object.Get();
        if (!slab || slab->name() != "Pavement")
            continue;  // the bridge's footways
        const int mainCount = city.blocksX * city.blocksZ;
        Block b;
        b.secondDistrict = index >= mainCount;
        // With a main district of 4 by 3 blocks, index 6 is column 2, row 1. Index 14 is past the
        // 12 main blocks, so it is local 2 in the second district; with 2 columns there, that is
        // column 0, row 1.
        const int local = b.secondDistrict ? index - mainCount : index;
        const int columns = b.secondDistrict ? city.secondBlocksX : city.blocksX;
        // The floor of 1 keeps a district with no columns from dividing by zero.
        b.column = local % std::max(1, columns);
        b.row = local / std::max(1, columns);
        b.bounds = piece->bounds;
        blocks.push_back(b);
        ++index;
    }
    return blocks;
}

// Counts over the spawners of a kind (a spawner in zones counts its zones): members alive,
// those on show, and cycles holding more than their cap.
struct Census {
    std::vector<Ref<vSpawnerSettings>> spawners;

    // Hands the visitor each spawn cycle: the spawner itself, or the vZonePosition of each zone
    // when it works in zones. Spawners that are gone are passed over.
    template <typename Visit>
    void ForEachCycle(Visit visit) const {
        for (const Ref<vSpawnerSettings>& s : spawners) {
            vSpawnerSettings* spawner = s.Get();
            if (!spawner)
                continue;
            if (spawner->SpawnPosition != vPositionType::MultipleZones) {
                visit(*spawner);
                continue;
            }
            // BuildPopulation makes the zone centres without a vZonePosition, so a zone adds
            // nothing to the counts until its centre has one.
            for (const vSpanerZone& zone : spawner->ZoneToSpawn)
                if (Transform* centre = zone.TransfornZonePositionSpawn.Get())
                    if (auto* z = centre->GetComponent<vZonePosition>())
                        visit(*z);
        }
    }
    // An entry counts when its object and its pool member both exist and the member is not marked
    // dead. Members put to sleep are still living; `shownOnly` leaves them out by asking whether
    // the object is active along with its parents.
    static int Living(SpawnCycle& cycle, bool shownOnly) {
        int n = 0;
        for (const vFsmAI& e : cycle.Population()) {
            const GameObject* go = e.AIInst.Get();
            const PoolMember* member = e.pooling.Get();
            if (go && member && !member->onDeadAI && (!shownOnly || go->activeInHierarchy()))
                ++n;
        }
        return n;
    }
    int Alive(bool shownOnly) const {
        int n = 0;
        ForEachCycle([&](SpawnCycle& c) { n += Living(c, shownOnly); });
        return n;
    }
    // Counts cycles, not surplus members: with a cap of 4, a cycle with 5 living and one with 7
    // each add 1. Either the cycle's own `spawned` counter or the counted living going over the
    // cap is enough.
    int OverCap() const {
        int n = 0;
        ForEachCycle([&](SpawnCycle& c) {
            n += c.spawned > c.MaxSpawn || Living(c, false) > c.MaxSpawn ? 1 : 0;
        });
        return n;
    }
};

// Keeps the population's anchor where the player is: the character on foot, else the
// vehicles' camera anchor the game manager moves.
class PopulationAnchor : public Behaviour {
  protected:
    // With no game manager, or nothing to follow, the anchor stays where it last was, which at
    // first is the player's start.
    void Update() override {
        const Transform* follow = nullptr;
        if (GameManager* game = GameManager::Instance.Get()) {
            // The character's object may exist but be inactive, so its presence alone does not
            // decide; the inactive case falls to TrafficSpawn.
            if (GameObject* tps = game->TPSPlayer.Get(); tps && tps->activeInHierarchy())
                follow = &tps->transform();
            else
                follow = game->TrafficSpawn.Get();
        }
        if (follow)
            transform().SetPosition(follow->position());
    }
};

// Wakes the spawners once the navigation mesh has come, one a frame, so that their members
// are put on it and no single frame builds them all.
class PopulationStart : public Behaviour {
  public:
    // Spawners in the order they are to wake, which is the order BuildPopulation lists them:
    // walkers, plaza, shops, park.
    std::vector<Ref<GameObject>> sleeping;

  protected:
    void Update() override {
        if (next_ >= sleeping.size())
            return;
        // A mesh that exists but is still empty counts as not there yet, because members could not
        // be placed on it. The check is repeated each frame until it passes.
        const NavSystem* nav = NavSystem::Of(engine());
        if (!nav || !nav->navMesh() || nav->navMesh()->empty())
            return;
        // A spawner that has gone by its turn is stepped over, so it costs a frame but does not
        // hold up the rest.
        if (GameObject* spawner = sleeping[next_].Get())
            spawner->SetActive(true);
        ++next_;
    }

  private:
    size_t next_ = 0;
};

}  // namespace

// Needs the content already read and the city already built, as it takes positions from the
// pavements, plaza and park. The returned root owns the spawners, the anchor and the registered
// state values.
GameObject* BuildPopulation(Engine& engine, const CityLayout& city) {
    const PopulationData& data = Content().population;
    const FurniturePlacements& furniture = Content().placements.furniture;
    GameObject* root = engine.CreateGameObject("Population");
    auto* start = root->AddComponent<PopulationStart>();
    GameObject* anchor = engine.CreateGameObject("PopulationAnchor", &root->transform());
    // NewSpawner gives the same tag to each spawner as TagPlayer, so the two must match for
    // spawners to find this anchor.
    anchor->SetTag(data.anchorTag);
    anchor->transform().SetPosition(city.playerStart.position);
    anchor->AddComponent<PopulationAnchor>();
    // Shared ownership lets the state readers registered at the end keep using the counts after
    // this function returns.
    auto walkers = std::make_shared<Census>();
    auto talkers = std::make_shared<Census>();
    auto pickups = std::make_shared<Census>();
    // Puts a finished spawner on both lists: one to be woken, one to be counted. A spawner left
    // out of the first would stay asleep.
    auto sleep = [&](vSpawnerSettings* s, Census& census) {
        start->sleeping.emplace_back(&s->gameObject());
        census.spawners.emplace_back(s);
    };

    // Walkers: a spawner on each block, its zone the block (a spawner wakes a frame, and the
    // block's pool is built as it wakes: a couple of people a frame, not a district's).
    std::vector<vLootType> walkerLoot;
    // The item can be dereferenced without a check because ReadLoot refused names that are not
    // among the items.
    for (const LootTunings& l : data.walkerLoot) {
        vLootType entry(ItemOf(*data.Item(l.item), data.items));
        entry.min = l.min;
        entry.max = l.max;
        entry.dropRate = l.dropRate;
        walkerLoot.push_back(entry);
    }
    // One recipe serves whatever a walker drops: it takes its name and colour from the first loot
    // entry, starts empty and removes itself after the loot lifetime.
    const kit::SpawnTemplate lootBag = walkerLoot.empty()
                                           ? kit::SpawnTemplate{}
                                           : PickupRecipe(*data.Item(data.walkerLoot.front().item),
                                                          false, data.lootLifetime, data.items);
    std::vector<Block> blocks = Blocks(city);
    for (const Block& b : blocks) {
        const std::string where = std::string(b.secondDistrict ? "second " : "main ") +
                                  std::to_string(b.column) + "_" + std::to_string(b.row);
        vSpawnerSettings* walker =
            NewSpawner(engine, root->transform(), "Walkers " + where, data.walkers, data.anchorTag);
        walker->SpawnPosition = vPositionType::MultipleZones;
        walker->EnableLootsystem = !walkerLoot.empty();
        walker->table = walkerLoot;
        walker->collectionObject = lootBag;
        // The zone's centre is the middle of the block at the top of its pavement slab, so members
        // start from walking height.
        GameObject* centre = engine.CreateGameObject("Block", &walker->transform());
        centre->transform().SetPosition(
            Vec3(b.bounds.center.x, b.bounds.max().y, b.bounds.center.z));
        walker->ZoneToSpawn.push_back(
            {where, &centre->transform(), data.walkerZoneRadius, false, 1});
        sleep(walker, *walkers);
    }

    // Talkers on the plaza, at its hand-placed points; a member lands 0..3 m along x and z of
    // its point, so each point is put 1.5 m short of where the talker is to stand.
    const Vec3 kCentred(-1.5f, 0.0f, -1.5f);
    vSpawnerSettings* plaza =
        NewSpawner(engine, root->transform(), "Talkers plaza", data.plazaTalkers, data.anchorTag);
    plaza->SpawnPosition = vPositionType::Manual;
    for (const Vec2& share : data.plazaPoints) {
        GameObject* point = engine.CreateGameObject("TalkPoint", &plaza->transform());
        // On a plaza 40 m wide a share of 0.25 lies 10 m from the centre along x; the 1.5 m offset
        // then puts the point itself at 8.5 m.
        const Vec3 at = city.plaza.center +
                        Vec3(share.x * city.plaza.size().x, 0.0f, share.y * city.plaza.size().z);
        point->transform().SetPosition(Vec3(at.x, city.plaza.max().y - 0.5f, at.z) + kCentred);
        plaza->TransfornManualPositionSpawn.emplace_back(&point->transform());
    }
    sleep(plaza, *talkers);

    // Talkers by the shop fronts, a spawner each.
    for (const ShopPlace& shop : data.shops) {
        const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const Block& b) {
            return b.secondDistrict == shop.secondDistrict && b.column == shop.column &&
                   b.row == shop.row;
        });
        // A shop was checked against the sizes given to ReadPopulation, while this list holds the
        // pavements that were found, so a shop without a matching block is left out.
        if (found == blocks.end())
            continue;
        // Side 0 faces +z, 1 faces +x, 2 faces -z and 3 faces -x. `along` is level and at right
        // angles to `out`: for side 0 it is +x, for side 1 it is -z.
        const float heading = float(shop.side) * math::kPi * 0.5f;
        const Vec3 out(std::sin(heading), 0.0f, std::cos(heading));
        const Vec3 along(out.z, 0.0f, -out.x);
        // For a block 60 m wide and a bench inset of 4 m, the talker stands 30 - 2 - 1 = 27 m out
        // from the centre and 2.5 m to the side against `along`.
        const float half = found->bounds.size().x * 0.5f;
        // Beside the bench by the shop front, between the benches and the kerb.
        const Vec3 at =
            Vec3(found->bounds.center.x, found->bounds.max().y, found->bounds.center.z) +
            out * (half - furniture.benchInset * 0.5f - 1.0f) - along * 2.5f;
        vSpawnerSettings* talker = NewSpawner(
            engine, root->transform(),
            "Talkers shop " + std::to_string(shop.column) + "_" + std::to_string(shop.row),
            data.shopTalkers, data.anchorTag);
        talker->SpawnPosition = vPositionType::Manual;
        GameObject* point = engine.CreateGameObject("TalkPoint", &talker->transform());
        point->transform().SetPosition(at + kCentred);
        talker->TransfornManualPositionSpawn.emplace_back(&point->transform());
        sleep(talker, *talkers);
    }

    // Pickups on the park's clear ground: sites on a grid over the lawn, the ground's height
    // sampled by a ray, sites under a tree left out by the height filter.
    vSpawnerSettings* park =
        NewSpawner(engine, root->transform(), "Pickups park", data.parkPickups, data.anchorTag);
    park->SpawnType = vTypeSpawner::Pickup_Item;
    park->SpawnPosition = vPositionType::TerrainBiome;
    for (const std::string& name : data.parkItems)
        park->table.push_back(vLootType(ItemOf(*data.Item(name), data.items)));
    const Bounds lawn = city.park;
    // Starts half a spacing in from the edge: a lawn 45 m long with a spacing of 10 gets sites at
    // 5, 15, 25 and 35 m, as 45 is not below the far edge.
    for (float x = lawn.min().x + data.parkSiteSpacing * 0.5f; x < lawn.max().x;
         x += data.parkSiteSpacing)
        for (float z = lawn.min().z + data.parkSiteSpacing * 0.5f; z < lawn.max().z;
             z += data.parkSiteSpacing)
            park->possibleTreeSites.push_back(Vec3(x, lawn.center.y, z));
    Engine* e = &engine;
    // The ray starts 40 m above the site and runs 80 m down, so it covers 40 m to either side of
    // it. Triggers are ignored so that a pickup's own sphere is not taken for ground. With no hit
    // the site's own height is used, which is the lawn's centre.
    park->TerrainData = [e](Vec3 site) {
        RaycastHit hit;
        if (PhysicsWorld::Of(*e).Raycast(site + Vec3(0.0f, 40.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
                                         &hit, 80.0f, PhysicsWorld::kDefaultRaycastLayers,
                                         QueryTriggerInteraction::Ignore))
            return hit.point.y;
        return site.y;
    };
    // With the lawn at height 0 and a clear height of 0.5, a ray stopped by a branch at 4 rules
    // its site out, while one reaching the grass near 0 keeps it. A site whose ray hit nothing
    // returns the lawn's height and passes too.
    park->placing = vPlacingSetting::UseMaximumThresholdOnly;
    park->AttitudeToStopPlacing = lawn.center.y + data.parkClearHeight;
    sleep(park, *pickups);

    log::Info("Population: {} spawners wake once the navigation mesh has come",
              start->sleeping.size());
    // The state values are registered under the root's handle, tying them to the population. Each
    // is counted afresh when read, so nothing has to be kept up to date as members come and go.
    Handle owner = root->handle();
    StateValues& states = engine.states();
    states.Register(
        "population.walkers", [walkers] { return int64_t(walkers->Alive(false)); }, owner);
    states.Register(
        "population.walkersShown", [walkers] { return int64_t(walkers->Alive(true)); }, owner);
    states.Register(
        "population.talkers", [talkers] { return int64_t(talkers->Alive(false)); }, owner);
    states.Register(
        "population.talkersShown", [talkers] { return int64_t(talkers->Alive(true)); }, owner);
    states.Register(
        "population.pickups", [pickups] { return int64_t(pickups->Alive(false)); }, owner);
    // Adds up the cycles over their cap in the three groups; 0 means that each cycle counted keeps
    // to its limit.
    states.Register(
        "population.overCap",
        [walkers, talkers, pickups] {
            return int64_t(walkers->OverCap() + talkers->OverCap() + pickups->OverCap());
        },
        owner);
    return root;
}

// The actions hold a pointer to the engine and look up their objects when pressed, so they can be
// added before the population is built, and do nothing while it is absent.
void AddPopulationDeveloperControls(Engine& engine, DeveloperActions& actions) {
    Engine* e = &engine;
    // Every living person of the population within reach of the player falls dead: their
    // bodies are put away and the spawners bring them back, as run-over ones would be.
    actions.Add("PopulationFalls", "Population: the near ones fall", [e] {
        const GameObject* anchor = e->FindWithTag(Content().population.anchorTag);
        if (!anchor)
            return;
        const Vec3 at = anchor->transform().position();
        int fallen = 0;
        // Asking for a PoolMember limits this to what the spawners made, and asking for an
        // AICharacter drops the pickups. The reach is a straight 40 m from the anchor, height
        // included, and people already dead are not counted again.
        for (PoolMember* member : e->FindObjectsOfType<PoolMember>())
            if (auto* c = member->GetComponent<kit::AICharacter>();
                c && !c->isDead() && glm::length(member->transform().position() - at) < 40.0f) {
                c->Kill();
                ++fallen;
            }
        log::Info("Population: {} fell", fallen);
    });
    // The timed drives and rides of the scripts cannot steer round people: the whole
    // population goes, spawners and members, and comes back as it was.
    auto show = [e](bool shown) {
        return [e, shown] {
            // The root carries the waker; found asleep too.
            if (auto* start = e->FindObjectOfType<PopulationStart>(true))
                start->gameObject().SetActive(shown);
        };
    };
    actions.Add("PopulationOff", "Population off", show(false));
    actions.Add("PopulationOn", "Population on", show(true));
}

}  // namespace citydrive::content
