#pragma once

#include "engine/core/Prefab.h"
#include "engine/ui/Color.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive::content {

// What the city's ambient pieces look like: simple shapes, all of them built here, so proper
// models can take their place without touching where the pieces stand or what moves them.
// Each look is built under `parent` at its origin, standing on it; the part that moves is
// returned beside the root.

struct PieceLook {
    engine::GameObject* root = nullptr;
    engine::GameObject* moving = nullptr;  // spins or turns; null when nothing does
};

// A roof's exhaust fan: a housing with blades that turn about the blades' own forward (up).
PieceLook RoofFanLook(engine::Engine& engine, engine::Transform& parent);
// The roof's other pieces: a water tank on legs, an antenna mast.
engine::GameObject* RoofTankLook(engine::Engine& engine, engine::Transform& parent);
engine::GameObject* RoofAntennaLook(engine::Engine& engine, engine::Transform& parent);
// A windmill of `height`: a tower, a nacelle and four sails turning about the nacelle's front.
PieceLook WindmillLook(engine::Engine& engine, engine::Transform& parent, float height);
// A flag on a pole: the moving part is the cloth's pivot at the top of the pole.
PieceLook FlagLook(engine::Engine& engine, engine::Transform& parent, engine::Color color);

// The stunt effects over a vehicle in the air, one look per kind.
engine::GameObject* StarsLook(engine::Engine& engine, engine::Transform& parent);
engine::GameObject* FlameLook(engine::Engine& engine, engine::Transform& parent);
// Sparks in one colour (the sparks' alternatives differ only in colour).
engine::GameObject* SparksLook(engine::Engine& engine, engine::Transform& parent,
                               engine::Color color);
// The smoke a flaming jump leaves behind.
engine::GameObject* SmokeTrailLook(engine::Engine& engine, engine::Transform& parent);
// The nitro's screen effect on a follow camera's rig: speed streaks rushing past the view.
void NitroStreaksLook(engine::GameObject& effect);
// A confetti burst and its flash (a child named "Flash").
void ConfettiLook(engine::GameObject& root);

}  // namespace citydrive::content
