#pragma once

#include "content/city/CityLayout.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive {
class OpenWorldManager;
class LevelManager_ZQ;
class TimeController;
}  // namespace citydrive

namespace citydrive::content {

// The open world's missions from missions.json, each a hidden set-up object the open-world
// manager shows when it is accepted: a checkpoint run's gates under its CheckpointController,
// a lap's route markers and its finish volume with the finishing shot. Also the volume at the
// bridge's far end that reports the second district, and the open-world manager's start
// placements.
struct OpenWorldMissions {
    std::vector<engine::Ref<engine::GameObject>> checkpoint;
    std::vector<engine::Ref<engine::GameObject>> lap;
    engine::Ref<engine::GameObject> secondCity;  // EnterInSecondCity's volume
};

OpenWorldMissions BuildOpenWorldMissions(engine::Engine& engine, const CityLayout& city,
                                         OpenWorldManager& world);

// The challenge level "selectMode" and "CURRENT_LEVEL" name, from levels.json, when "GameMode"
// is "challange": its LevelProperties on the level manager's object, its objectives, and the
// start placements and time. Nothing in any other game mode; a level past the mode's list
// plays the mode's last one (with a warning).
void BuildChallengeLevel(engine::Engine& engine, LevelManager_ZQ& level, OpenWorldManager& world,
                         TimeController& timer);

}  // namespace citydrive::content
