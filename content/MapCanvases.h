#pragma once

#include "content/city/CityLayout.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {
class DrawMapPath;
}

namespace citydrive::content {

// The two map overlays of the gameplay scenes, both pointed at the player on foot: the
// minimap canvas ("MinimapCanvas", with the city's roads and water drawn on it; a tap on the
// minimap opens the full map, which has its close and size buttons and is dragged and
// pinched) and the HUD navigation canvas ("HUDNavigationCanvas") with its system
// ("HUDNavigationSystem") seeing through the on-foot camera. They sort under the gameplay
// canvas so its buttons stay on top. The route to a mission's gate ("DefultmapPath", its line
// "DefultmapPath/Line" hidden until a mission shows it) finds its way along the city's roads.
struct MapCanvases {
    engine::Ref<engine::GameObject> minimap;
    engine::Ref<engine::GameObject> hudNavigation;
    engine::Ref<DrawMapPath> mapPath;
};

MapCanvases BuildMapCanvases(engine::Engine& engine, const CityLayout& city,
                             engine::Transform& player, engine::Camera& camera);

// Thins the marker of every map item under `root` (or in the scene, without one) by its
// distance from the camera.
void ThinMapMarkers(engine::Engine& engine, engine::GameObject* root = nullptr);

}  // namespace citydrive::content
