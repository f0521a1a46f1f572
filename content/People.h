#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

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

// ---- people.json: the city's people -------------------------------------------------------

struct PeopleTunings {
    float walkSpeed = 1.4f;
    float runSpeed = 3.2f;
    float agentRadius = 0.3f;
    float strollRadius = 20.0f;  // a stroller's next point lies this far about it at most
    float strollPause = 2.0f;    // seconds it stands before walking on (or trying again)
    int devWalkers = 6;          // how many the developer control puts down
    float devSpawnRadius = 12.0f;
    std::vector<engine::Color> shirts;
    std::vector<engine::Color> trousers;
    std::vector<engine::Color> skins;
};

PeopleTunings ReadPeopleTunings(const kit::data::DataNode& root);

// One person standing at `at` on the mesh: the jointed figure and its animator, a crowd
// agent, the AI character and its controller, dressed by `look` (an index into the tunings'
// colours, wrapped).
engine::GameObject* BuildPerson(engine::Engine& engine, engine::Vec3 at, int look,
                                const PeopleTunings& tunings);

// The developer controls that put people down near the player and fell one of them.
void AddPeopleDeveloperControls(engine::Engine& engine, engine::DeveloperActions& actions);

}  // namespace citydrive::content
