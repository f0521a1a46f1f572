#pragma once

#include "content/CutScenes.h"
#include "content/MissionPortals.h"
#include "content/Traffic.h"
#include "content/Vehicles.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Button;
class Camera;
class Engine;
class GameObject;
class InputField;
}  // namespace engine

namespace citydrive {
class DrawMapPath;
class GameplayContext;
class OpenWorldManager;
}  // namespace citydrive

namespace citydrive::content {

// The gameplay scenes' world, first version: the generated city, the sun and fog, the player
// on foot with the third-person camera at the city's start place, the vehicles parked near it
// with their (inactive) follow cameras, the minimap and HUD navigation canvases, the gameplay
// canvas with its screens object ("UiManager"), and the game and level managers
// ("GameManager") that switch the player between on foot and each vehicle.
// What was built, for wiring the game manager (the follow cameras start inactive, where
// Engine::Find cannot see them).
struct GameplayWorldObjects {
    engine::Ref<citydrive::GameplayContext> context;  // what the scene's managers share
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> dog;  // the companion at the character's right
    engine::Ref<engine::GameObject> tpsCamera;
    GameplayVehicles vehicles;
    engine::Ref<engine::GameObject> minimapCanvas;
    engine::Ref<engine::GameObject> hudNavigationCanvas;
    engine::Ref<citydrive::DrawMapPath> mapPath;  // the game manager's DefultmapPath
    engine::Ref<engine::GameObject> gameplayCanvas;
    engine::Ref<engine::GameObject> gameManager;  // with the level manager beside it
    engine::Ref<citydrive::OpenWorldManager> openWorld;
    CityTraffic traffic;
    // The open world's intro flight (the open-world manager's Timeline and Director) and one
    // cut-scene per other timeline of the content, for the missions that name one.
    CutScene intro;
    std::vector<CutScene> cutScenes;
    MissionPortals portals;  // the portals kept on the roads and the plain mission volumes
    // The player's name over the character (Displaytext, NameTagFollow), fed by the pause
    // panel's name input.
    engine::Ref<engine::GameObject> nameTag;
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<engine::Button> nameButton;
};

struct DistrictTheme;

// The district theme the saved challenge mode asks for ("GameMode" "challange" and a
// "selectMode" that open_world.json dresses), or null for the city's own look.
const DistrictTheme* ChallengeTheme();

GameplayWorldObjects BuildGameplayWorld(engine::Engine& engine);

}  // namespace citydrive::content
