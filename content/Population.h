#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class DeveloperActions;
class Engine;
class GameObject;
}  // namespace engine

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

struct CityLayout;

// ---- population.json: the spawners and zones that keep the city peopled ---------------------

// What one spawner keeps: its person template (people.json's name), supply, refill, cap,
// presence and timers, as the spawners' fields take them.
struct SpawnerTunings {
    std::string person;  // the person template, for character spawners
    bool pool = true;    // a pool made at start (else a new copy per member)
    bool waves = false;  // refills in waves (else continuously)
    int waveCount = 1;
    int maxSpawn = 1;
    bool keepMaxSpawn = false;   // refills whenever below the cap
    bool randomBatches = false;  // batches of 1..cap-1
    float detectRadius = 80.0f;  // presence, and culling, radius
    bool cull = true;
    bool refillWhileNear = false;  // refills only while the player is within the radius
    int minutes = 1;               // the respawn timer
    int seconds = 0;
    std::optional<int> firstSpawnFrames;  // the first batch after so many frames, no timer
    float respawnFrames = 10.0f;
    bool destroyDead = false;
};

// A kind of pickup: the item it holds and the coins one item is worth when picked up.
struct PickupItemTunings {
    std::string name;
    int id = 0;
    bool stackable = false;
    int coins = 0;
    engine::Color color{1.0f};
};

struct LootTunings {
    std::string item;  // a pickup item's name
    int min = 1;
    int max = 1;
    float dropRate = 1.0f;
};

// A shop front a talker stands at: a block (district, column, row) and the side of its
// pavement ring (0 +z, 1 +x, 2 -z, 3 -x).
struct ShopPlace {
    bool secondDistrict = false;
    int column = 0;
    int row = 0;
    int side = 0;
};

struct PopulationData {
    // The object the spawners measure the player by: it follows the character on foot and the
    // camera's anchor in a vehicle.
    std::string anchorTag;
    std::vector<PickupItemTunings> items;
    float lootLifetime = 60.0f;  // seconds a dropped container lies before it goes

    // Walkers: a zone on every block of both districts.
    SpawnerTunings walkers;
    float walkerZoneRadius = 18.0f;
    std::vector<LootTunings> walkerLoot;
    // Talkers at hand-placed points on the plaza (shares of its lot, -0.5..0.5 each way)...
    SpawnerTunings plazaTalkers;
    std::vector<engine::Vec2> plazaPoints;
    // ...and at shop fronts, one spawner per shop.
    SpawnerTunings shopTalkers;
    std::vector<ShopPlace> shops;
    // Pickups on sites across the park, wherever the ground is clear of trees.
    SpawnerTunings parkPickups;
    std::vector<std::string> parkItems;
    float parkSiteSpacing = 6.0f;
    float parkClearHeight =
        0.5f;  // a site whose ground is higher than the lawn by this is a tree's

    const PickupItemTunings* Item(const std::string& name) const;
};

inline constexpr const char* kPopulationFile = "population.json";

// Reads and checks population.json (a kit::data::DataError names the file and field at fault).
// `blocks` and `secondBlocks` are the districts' sizes (columns, rows), which a shop must be in.
PopulationData ReadPopulation(const kit::data::DataNode& root, engine::Vec2 blocks,
                              engine::Vec2 secondBlocks);

// The city's spawners, asleep until the navigation mesh has come (their members stand on it),
// then woken one a frame. States for scripts: "population.walkers", "population.talkers",
// "population.pickups" (members alive), "population.walkersShown", "population.talkersShown"
// (of those, on show near the player) and "population.overCap" (spawners and zones holding
// more than their cap: 0).
engine::GameObject* BuildPopulation(engine::Engine& engine, const CityLayout& city);

// The developer control "PopulationFalls": the population's people near the player fall dead.
void AddPopulationDeveloperControls(engine::Engine& engine, engine::DeveloperActions& actions);

}  // namespace citydrive::content
