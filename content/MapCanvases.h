#pragma once

#include "content/city/CityLayout.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive::content {

// The two map overlays of the gameplay scenes, both pointed at the player on foot: the
// minimap canvas ("MinimapCanvas", with the city's roads and water drawn on it) and the HUD
// navigation canvas ("HUDNavigationCanvas") with its system ("HUDNavigationSystem") seeing
// through the on-foot camera. They sort under the gameplay canvas so its buttons stay on top.
struct MapCanvases {
    engine::Ref<engine::GameObject> minimap;
    engine::Ref<engine::GameObject> hudNavigation;
};

MapCanvases BuildMapCanvases(engine::Engine& engine, const CityLayout& city,
                             engine::Transform& player, engine::Camera& camera);

}  // namespace citydrive::content
