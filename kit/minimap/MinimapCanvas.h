#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}

namespace kit {

class MinimapItem;

enum class MinimapShape { Round, Square };

// The minimap canvas: a round or square map panel centred on the player's placement (which
// the game points at whatever the player controls), turned with the player's heading, with an
// icon per live map item and the strokes (roads) the scene adds; and a full-screen map of the
// whole world, north up, that the player opens and closes. The UI is built under this
// component's object (a canvas or an element on one) when it wakes.
class MinimapCanvas : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> player;
    MinimapShape shape = MinimapShape::Round;
    float radius = 160.0f;       // half the panel's size, canvas units
    float worldRadius = 150.0f;  // metres from the centre to the edge at zoom 1
    float zoom = 1.0f;
    float minZoom = 0.5f;
    float maxZoom = 4.0f;
    float zoomStep = 0.25f;
    bool rotateWithPlayer = true;  // heading up; false keeps north (+Z) up
    // The x and z span of the world that the full map shows.
    engine::Vec2 worldMin{-500.0f};
    engine::Vec2 worldMax{500.0f};
    engine::Color backgroundColor{0.10f, 0.12f, 0.14f, 0.85f};
    engine::Color playerColor{0.2f, 0.75f, 1.0f, 1.0f};
    // The route line (to a mission's gate or finish), drawn over the roads on both maps.
    engine::Color routeColor{1.0f, 0.78f, 0.1f, 1.0f};
    float routeWidth = 6.0f;  // metres
    // While the full map is open its canvas sorts here, over the play controls (and catches
    // their touches); closed, it goes back to the order it had.
    int fullMapSortingOrder = 20;

    void SetPlayer(engine::Transform* placement) { player = placement; }
    void ZoomIn() { SetZoom(zoom + zoomStep); }
    void ZoomOut() { SetZoom(zoom - zoomStep); }
    void SetZoom(float value);

    void ToggleFullMap() { SetFullMapOpen(!fullMapOpen_); }
    void SetFullMapOpen(bool open);
    bool fullMapOpen() const { return fullMapOpen_; }

    // A line drawn on both maps under the icons (a road, a shore), `width` metres wide.
    void AddStroke(engine::Vec3 from, engine::Vec3 to, float width, engine::Color color);
    void ClearStrokes();
    size_t strokeCount() const { return strokes_.size(); }

    // The route as a line through `points` (world places), kept until set again or cleared.
    // Setting the same points again changes nothing; a route no longer than the longest
    // before reuses its pieces, so a moving route allocates nothing.
    void SetRoute(const std::vector<engine::Vec3>& points);
    void ClearRoute();
    const std::vector<engine::Vec3>& route() const { return route_; }
    // How many of the route's pieces the minimap shows now (those inside its rim).
    size_t shownRouteSegments() const;

    // Where a world point falls on the minimap, in canvas units from its centre (+y up the
    // map), with no range test; zero without a player.
    engine::Vec2 WorldToMinimap(engine::Vec3 world) const;
    // Where a world point falls on the full map image, in its own units from its centre.
    engine::Vec2 WorldToFullMap(engine::Vec3 world) const;
    // Whether a minimap point (as WorldToMinimap gives) lies on the panel.
    bool InsideMinimap(engine::Vec2 point) const;

    // The minimap panel, and the full map's image: the object the map size buttons scale and
    // the touches pan.
    engine::GameObject* minimap() const;
    engine::GameObject* fullMapImage() const;

    // Redraws both maps for the current placements (run late in each frame).
    void Refresh();
    // Builds the maps' UI now, before the object wakes, for a scene builder that adds to it.
    void BuildNow() {
        if (!Built())
            Build();
    }

  protected:
    void Awake() override { BuildNow(); }
    void LateUpdate() override { Refresh(); }
    void OnDestroy() override;

  private:
    struct Icons {
        engine::Ref<MinimapItem> item;
        engine::Ref<engine::GameObject> mini;
        engine::Ref<engine::GameObject> full;
        uint64_t seen = 0;
    };
    struct Stroke {
        engine::Vec3 from;
        engine::Vec3 to;
        float width;
        engine::Color color;
        engine::Ref<engine::GameObject> mini;
        engine::Ref<engine::GameObject> full;
    };

    // The player's place and heading as the minimap shows them, worked out once a refresh.
    struct MapFrame {
        engine::Vec3 origin{0.0f};
        engine::Vec2 right{1.0f, 0.0f};
        engine::Vec2 forward{0.0f, 1.0f};
        float scale = 0.0f;
        bool operator==(const MapFrame&) const = default;
    };
    MapFrame FrameNow(const engine::Transform& placement) const;
    static engine::Vec2 ToMap(const MapFrame& frame, engine::Vec3 world);

    void Build();
    bool Built() const;
    float UnitsPerMetre() const { return radius * zoom / worldRadius; }
    float FullUnitsPerMetre() const;
    void LayOutFullMap();
    void PlaceFullStroke(Stroke& stroke);
    void DrawMiniStroke(Stroke& stroke, const MapFrame& frame, bool visible);
    void DrawItem(MinimapItem& item, Icons& icons, const engine::Transform* playerPlacement);
    void DrawRoute(const MapFrame& frame, bool miniVisible);
    void PlaceFullRoute();
    void UseSortingOrder(bool fullMap);

    bool fullMapOpen_ = false;
    uint64_t refreshCount_ = 0;
    engine::Vec2 laidOutMin_{0.0f};
    engine::Vec2 laidOutMax_{0.0f};
    std::unordered_map<uint64_t, Icons> icons_;
    std::vector<Stroke> strokes_;
    // The frame and visibility the strokes were last placed for: unchanged, they stay put.
    MapFrame strokesFrame_;
    bool strokesVisible_ = false;
    bool strokesPlaced_ = false;
    std::vector<MinimapItem*> items_;  // reused each refresh
    std::vector<engine::Vec3> route_;
    // One image per route piece on each map; more are made only when a route is longer.
    std::vector<engine::Ref<engine::GameObject>> routeMini_;
    std::vector<engine::Ref<engine::GameObject>> routeFull_;
    bool routeChanged_ = true;
    MapFrame routeFrame_;
    bool routeVisible_ = false;
    bool routeFullPlaced_ = false;
    int closedSortingOrder_ = 0;
    bool sortingOrderKept_ = false;
    engine::Ref<engine::Transform> miniRoute_;
    engine::Ref<engine::Transform> fullRoute_;
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Transform> miniStrokes_;
    engine::Ref<engine::Transform> miniItems_;
    engine::Ref<engine::GameObject> miniPlayer_;
    engine::Ref<engine::GameObject> fullMap_;
    engine::Ref<engine::GameObject> fullImage_;
    engine::Ref<engine::Transform> fullStrokes_;
    engine::Ref<engine::Transform> fullItems_;
    engine::Ref<engine::GameObject> fullPlayer_;
};

}  // namespace kit
