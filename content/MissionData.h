#pragma once

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

struct RoadPlan;

// ---- missions.json: the open world's checkpoint and lap missions ----------------------

// Where a mission puts the player's vehicle: a point on a road (x and z; the height is the
// road's) and a heading in degrees (0 faces +z, 90 faces +x).
struct MissionPlace {
    engine::Vec3 position{0.0f};
    float yaw = 0.0f;
};

// What every mission has.
struct MissionBasics {
    std::string name;
    float time = 0.0f;  // seconds allowed
    std::string objective;
    MissionPlace start;
    bool setPosition = true;  // move the vehicle to the start when the mission begins
    std::string cutScene;     // the mission's own cut-scene, by name; empty for none
};

struct CheckpointMissionData : MissionBasics {
    std::vector<engine::Vec3> gates;  // in driving order, on the roads
};

// A closed loop: the route's points are passed in order, then the finish (near the start)
// ends the lap.
struct LapMissionData : MissionBasics {
    std::vector<engine::Vec3> route;
    engine::Vec3 finish{0.0f};
};

// How a gate looks and bursts.
struct GateLook {
    float width = 0.0f;  // across the road
    float height = 0.0f;
    float depth = 0.0f;  // of its trigger volume, along the road
    int debris = 0;      // pieces a burst throws
    float debrisScale = 0.0f;
    float debrisLife = 0.0f;  // seconds
    float debrisForce = 0.0f;
    bool randomScale = false;
};

struct MissionsData {
    GateLook gate;
    std::vector<CheckpointMissionData> checkpoint;
    std::vector<LapMissionData> lap;
};

// ---- levels.json: the challenge modes' levels ------------------------------------------

struct ChallengeLevelData {
    std::string statement;
    float time = 0.0f;
    MissionPlace player;                   // the vehicle's start
    MissionPlace drop;                     // where the character stands
    std::vector<engine::Vec3> objectives;  // reached in turn
};

struct ChallengeModeData {
    std::string name;
    std::vector<ChallengeLevelData> levels;  // level n is entry n - 1
};

struct LevelsData {
    std::vector<ChallengeModeData> modes;  // by "selectMode"
};

inline constexpr const char* kMissionsFile = "missions.json";
inline constexpr const char* kLevelsFile = "levels.json";

// Gates, starts, routes and objectives must stand on the asphalt of `roads` with this much
// room to either side.
inline constexpr float kOnRoadInset = 1.0f;
// A lap's finish is at most this far from its start.
inline constexpr float kLapClosure = 40.0f;

// Read and check; a fault throws a kit::data::DataError naming the file, the field and, for
// a fault inside a mission or a level, which one.
MissionsData ReadMissions(const kit::data::DataNode& root, const RoadPlan& roads);
LevelsData ReadLevels(const kit::data::DataNode& root, const RoadPlan& roads);

}  // namespace citydrive::content
