#include "content/MapCanvases.h"

#include "content/city/CityMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "kit/hud/HUDNavigationCanvas.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"

namespace citydrive::content {

using namespace engine;

namespace {
// Under the gameplay canvas (order 0): the maps never catch a touch meant for a button.
constexpr int kHudNavigationOrder = -2;
constexpr int kMinimapOrder = -1;
}  // namespace

MapCanvases BuildMapCanvases(Engine& engine, const CityLayout& city, Transform& player,
                             Camera& camera) {
    GameObject* hudCanvas = CreateCanvas(engine, "HUDNavigationCanvas", kHudNavigationOrder);
    auto* markers = hudCanvas->AddComponent<kit::HUDNavigationCanvas>();
    auto* system =
        engine.CreateGameObject("HUDNavigationSystem")->AddComponent<kit::HUDNavigationSystem>();
    system->hudCanvas = markers;
    system->ChangePlayerController(&player);
    system->ChangePlayerCamera(&camera);

    GameObject* mapCanvas = CreateCanvas(engine, "MinimapCanvas", kMinimapOrder);
    auto* map = mapCanvas->AddComponent<kit::MinimapCanvas>();
    map->SetPlayer(&player);
    DrawCityMap(city, *map);
    return {mapCanvas, hudCanvas};
}

}  // namespace citydrive::content
