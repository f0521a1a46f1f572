#pragma once

#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {
class MissiontriggerRoater;
}

namespace citydrive::content {

struct PortalKind;

struct MissionPortals {
    engine::Ref<citydrive::MissiontriggerRoater> roater;
    engine::Ref<engine::GameObject> driftCanvas;  // the drift display and its scorer
    engine::Ref<engine::GameObject> bannerCanvas;
    std::vector<engine::Ref<engine::GameObject>> missionSpots;  // the activators' objects
};

// A portal of `kind` as the roads get it: its ring, beam and particles, its trigger volume,
// its banner anchor and its banner face on `bannerCanvas`, by the rules of open_world.json.
engine::Prefab PortalPrefab(const PortalKind& kind, engine::Ref<engine::Transform> bannerCanvas);

// The portal roater (no player yet: it takes the player's placement as the game manager
// gives it), its banner canvas and the plain mission volumes with their proximity activators.
// The drift display (its own canvas, under the controls) and the scorer that drives it, too.
MissionPortals BuildMissionPortals(engine::Engine& engine, const CityLayout& city);

}  // namespace citydrive::content
