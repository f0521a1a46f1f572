#pragma once

#include "content/city/CityLayout.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

struct GameplayVehicles;

// The layers the cameras' view distances work on: the city's big pieces, its medium ones and
// the small pieces about town (the roads are the road layer).
inline constexpr int kLargeSceneryLayer = 22;
inline constexpr int kMediumSceneryLayer = 23;
inline constexpr int kCitySceneryLayer = 24;

struct SceneryObjects {
    engine::Ref<engine::GameObject> overlay;  // the canvas of the fade and the underwater tint
    std::vector<engine::Ref<engine::GameObject>> roofPieces;
    std::vector<engine::Ref<engine::GameObject>> windmills;
    std::vector<engine::Ref<engine::GameObject>> flags;
};

// Puts the city's pieces on the view-distance layers, places the ambient pieces of
// scenery.json (roof fans and their alternatives, flags, windmills in the park, the stunt
// effects over every drivable vehicle), and gives the cameras their view distances, the
// underwater tint and (the helicopter's) the chase camera. `cameras` are the follow cameras'
// rigs; `overlaySortingOrder` draws the overlay under the gameplay canvas.
SceneryObjects BuildScenery(engine::Engine& engine, const CityLayout& city,
                            const GameplayVehicles& vehicles,
                            const std::vector<engine::GameObject*>& cameras,
                            int overlaySortingOrder);

}  // namespace citydrive::content
