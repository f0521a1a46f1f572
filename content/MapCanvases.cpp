/*
 * Builds the HUD marker overlay, the minimap with its full view, and a route object that joins the
 * minimap to a graph of the city's roads. BuildMapCanvases first gives the minimap its player and
 * route style, then draws the city on it and calls BuildNow, and only then adds the full map's
 * controls, which hang on objects the canvas hands out. ThinMapMarkers stands apart and can be run
 * repeatedly over the same markers.
 */
#include "content/MapCanvases.h"

#include "content/ContentData.h"
#include "content/city/CityMap.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/gameplay/Maps.h"
#include "kit/hud/HUDNavigationCanvas.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/minimap/RoadGraph.h"

#include <memory>

namespace citydrive::content {

using namespace engine;

namespace {
// Under the gameplay canvas (order 0): the maps never catch a touch meant for a button.
constexpr int kHudNavigationOrder = -2;
// One above the HUD markers, so the minimap lies on top where the two overlap.
constexpr int kMinimapOrder = -1;

// Anchors and pivot all take the same corner, so the offset runs from the parent's corner to the
// button's own and holds at any screen size. With corner (1, 0) and offset (-40, 260) the button's
// lower right corner sits 40 in from the right edge and 260 up.
Button* CornerButton(Transform& parent, const char* name, const char* label, Vec2 corner,
                     Vec2 offset) {
    Button* button = CreateButton(parent, name, label, Vec2(0.0f), Vec2(120.0f, 100.0f));
    RectTransform* rect = button->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = corner;
    rect->SetAnchoredPosition(offset);
    return button;
}

// The full map's own controls: close, the size buttons, and drag and pinch on the image.
void BuildFullMapControls(kit::MinimapCanvas& map, const MapTunings& tunings) {
    GameObject* image = map.fullMapImage();
    GameObject* panel = map.minimap();
    // Without these objects the full map simply gets no controls; the rest of the canvas is still
    // built.
    if (!image || !panel || !image->transform().parent())
        return;
    // The buttons go on the image's parent, not on the image, so they stay in place while the
    // image is dragged or resized.
    Transform& full = *image->transform().parent();
    Ref<kit::MinimapCanvas> canvas = &map;

    // A tap on the minimap opens the full map.
    Image* face = panel->AddComponent<Image>();
    // Fully transparent: the minimap stays visible under the face that makes it a button.
    face->color = Color(0.0f, 0.0f, 0.0f, 0.0f);
    panel->AddComponent<Button>()->onClick.AddListener(
        [canvas] {
            if (kit::MinimapCanvas* c = canvas.Get())
                c->SetFullMapOpen(true);
        },
        &map);
    CornerButton(full, "Close", "X", Vec2(1.0f, 1.0f), Vec2(-40.0f, -130.0f))
        ->onClick.AddListener(
            [canvas] {
                if (kit::MinimapCanvas* c = canvas.Get())
                    c->SetFullMapOpen(false);
            },
            &map);
    auto* size = full.gameObject().AddComponent<MapSizeUpdate>();
    size->imageObject = image;
    size->resizeSpeed = tunings.resizeSpeed;
    size->minSize = tunings.minSize;
    size->maxSize = tunings.maxSize;
    Ref<MapSizeUpdate> sizer = size;
    // 120 above the "Smaller" button; both are 100 high, which leaves a gap of 20.
    CornerButton(full, "Bigger", "+", Vec2(1.0f, 0.0f), Vec2(-40.0f, 260.0f))
        ->onClick.AddListener(
            [sizer] {
                if (MapSizeUpdate* s = sizer.Get())
                    s->IncreaseSize();
            },
            size);
    CornerButton(full, "Smaller", "-", Vec2(1.0f, 0.0f), Vec2(-40.0f, 140.0f))
        ->onClick.AddListener(
            [sizer] {
                if (MapSizeUpdate* s = sizer.Get())
                    s->DecreaseSize();
            },
            size);
    auto* touch = image->AddComponent<TouchZoomAndPan>();
    touch->zoomSpeed = tunings.zoomSpeed;
    touch->panSpeed = tunings.panSpeed;
    touch->wheelStep = tunings.wheelStep;
}

// Nodes go in first and in the city's own order, because the roads name their ends by node number.
// Adding them in another order, or leaving one out, would join the wrong crossings.
std::shared_ptr<const kit::RoadGraph> RoadsOf(const CityLayout& city) {
    auto graph = std::make_shared<kit::RoadGraph>();
    for (const Vec3& node : city.nodes)
        graph->AddNode(node);
    for (const RoadSegment& road : city.roads)
        graph->AddEdge(road.fromNode, road.toNode);
    return graph;
}

}  // namespace

MapCanvases BuildMapCanvases(Engine& engine, const CityLayout& city, Transform& player,
                             Camera& camera) {
    const MapTunings& tunings = Content().maps;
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
    map->routeColor = tunings.routeColor;
    map->routeWidth = tunings.routeWidth;
    DrawCityMap(city, *map);
    // Comes after the drawing and before the controls, which ask the map for its image and panel
    // and add nothing when those are missing.
    map->BuildNow();
    BuildFullMapControls(*map, tunings);

    GameObject* pathObject = engine.CreateGameObject("DefultmapPath");
    auto* path = pathObject->AddComponent<DrawMapPath>();
    GameObject* line = engine.CreateGameObject("Line", &pathObject->transform());
    line->SetActive(false);
    path->line = line;
    path->map = map;
    path->roads = RoadsOf(city);
    path->waitTime = tunings.routeWaitTime;
    return {mapCanvas, hudCanvas, path};
}

void ThinMapMarkers(Engine& engine, GameObject* root) {
    const std::vector<kit::MinimapItem*> items =
        root ? root->GetComponentsInChildren<kit::MinimapItem>(true)
             : engine.FindObjectsOfType<kit::MinimapItem>(true);
    for (kit::MinimapItem* item : items) {
        GameObject& object = item->gameObject();
        // An object that already has the behaviour keeps it as it is, so a second call adds no
        // duplicate, and an object with several map items gets one behaviour, bound to the first.
        if (object.GetComponent<ActivateMiniMapitem>())
            continue;
        auto* thinning = object.AddComponent<ActivateMiniMapitem>();
        thinning->item = item;
        thinning->DistanceToHide = Content().maps.markerDistanceToHide;
    }
}

}  // namespace citydrive::content
