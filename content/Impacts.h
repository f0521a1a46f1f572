#pragma once

#include "engine/math/Math.h"
#include "game/population/ImpactTunings.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class DeveloperActions;
class Engine;
class GameObject;
class Mesh;
class Transform;
}  // namespace engine

namespace kit::data {
class DataNode;
}

namespace citydrive {
class GameManager;
}

namespace citydrive::content {

struct CityLayout;

// ---- impacts.json: run-over people, ragdolls, knock-loose props, jump pads ----------------

// Furniture that comes loose when hit; the rest (trees) stands fixed and is drawn merged.
enum class FurnitureKind { Lamp, Bin, Bench, Hydrant };

struct JumpPadPlacement {
    int ramp = 0;                         // which of the plaza's ramps (in placements.json's order)
    float along = 0.35f;                  // where on it, from the low edge (0) to the high one (1)
    engine::Vec3 size{5.0f, 1.0f, 1.5f};  // the pad's volume across, up and along the ramp
};

struct ImpactsData {
    float runOverSpeed = 5.0f;  // m/s a vehicle must come at a pedestrian to knock it down
    std::string runOverSound = "crash";
    RagdollTunings ragdoll;
    std::vector<FurnitureKind> knockable;
    PropTunings props;
    float propMargin = 0.8f;  // metres the trigger reaches round a prop, so a fast car meets
                              // it a step before the prop itself
    std::vector<JumpPadPlacement> jumpPads;
    // The game manager's impact values (impulses in newton seconds, a force in newtons).
    int jumpForceUp = 6000;
    int jumpeUp = 12000;
    int AdForCaeValue = 200000;
};

ImpactsData ReadImpacts(const kit::data::DataNode& root);

// The scene's ragdoll pool, the jump pads on the plaza's ramps, the people's and props'
// layers, and the game manager's impact values from the data.
void BuildImpacts(engine::Engine& engine, const CityLayout& city, GameManager& manager);

// A piece of furniture that comes loose when hit, standing at `position` turned `heading`
// (radians about up), under `parent`: the model drawn, a solid box round it and a wider
// trigger, and the knock-loose behaviour.
engine::GameObject* BuildKnockableProp(engine::Engine& engine, engine::Transform& parent,
                                       FurnitureKind kind,
                                       std::shared_ptr<const engine::Mesh> model,
                                       engine::Vec3 position, float heading, int layer);

// Gives a person of the city its run-over volume and knock-down, bound to the scene's ragdoll
// pool (when the scene has none, the person is knocked down with no ragdoll).
void GiveRunOver(engine::GameObject& person);

// Developer controls: a person standing on the road ahead of the vehicle in use, and the car
// put before a jump pad.
void AddImpactDeveloperControls(engine::Engine& engine, engine::DeveloperActions& actions);

}  // namespace citydrive::content
