#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/time/Task.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace kit {
class MinimapCanvas;
class MinimapItem;
class RoadGraph;
}  // namespace kit

namespace citydrive {

// Thins out the minimap's markers: every 3 to 5 s of real time (each marker on its own
// spread), its map item is switched on within `DistanceToHide` of the traffic anchor (which
// follows the camera in use) and off beyond it.
class ActivateMiniMapitem : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<kit::MinimapItem> item;  // the map item of the same object when not set
    float DistanceToHide = 200.0f;
    float Distance = 0.0f;  // the last measured distance

    // One check now: measures and switches the item; false without a game manager (the
    // checks then stop).
    bool Check();

  protected:
    void OnEnable() override;

  private:
    engine::Task Checks();
    // The marker's own dice for its waits: drawn apart from the game's random numbers, so
    // markers coming and going never shift what the rest of the game draws.
    float Draw();
    uint64_t dice_ = 0;
};

// The full map's size buttons: each axis of the map image's scale grows or shrinks by
// `resizeSpeed`, within `minSize`..`maxSize`, on its own.
class MapSizeUpdate : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> imageObject;
    float resizeSpeed = 0.1f;
    float maxSize = 3.0f;
    float minSize = 0.5f;

    void IncreaseSize();
    void DecreaseSize();
};

// Drag to pan and pinch (or the mouse wheel) to zoom the full map image it sits on, each frame
// while the map is open. One finger moving pans the image against its movement; two fingers
// zoom by how much further apart they are than a frame before; the scale stays within
// 0.5..2. The image's centre never leaves its parent's rect, so the map cannot be lost.
class TouchZoomAndPan : public engine::Behaviour {
  public:
    engine::Vec2 touchStartPos{0.0f};
    engine::Vec2 touchDelta{0.0f};
    float zoomSpeed = 0.5f;
    float panSpeed = 10.0f;
    float wheelStep = 0.1f;  // the scale one notch of the mouse wheel adds or takes
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 2.0f;

  protected:
    void Update() override;

  private:
    void Zoom(float amount);
};

// A two-point line kept on its two ends, each physics step.
class LineRender : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    engine::Ref<engine::LineRenderer> lineRenderer;

  protected:
    void FixedUpdate() override;
};

// The mission route: while `line` is shown and there is a `Target`, the way to it along the
// roads, from the placement the minimap follows, drawn on the minimap and the full map.
// The way is found again every `waitTime` s of game time and at once when the target changes
// or the line is shown; in between, its start follows the player along its first legs.
class DrawMapPath : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    engine::Ref<engine::GameObject> line;   // the route line's switch
    engine::Ref<engine::Transform> Target;  // the gate or finish the route leads to
    float waitTime = 2.0f;
    engine::Ref<kit::MinimapCanvas> map;
    std::shared_ptr<const kit::RoadGraph> roads;

    // Finds the way now (no wait); false when there is nothing to draw.
    bool Redraw();
    int routesFound() const { return routesFound_; }

  protected:
    // Before the maps' late refresh, so they draw the route of the same frame.
    void Update() override;

  private:
    void FollowStart(engine::Vec3 at);
    std::vector<engine::Vec3> points_;  // kept: a new route reuses its room
    engine::Ref<engine::Transform> routedTarget_;
    engine::Vec3 routedTargetAt_{0.0f};
    double nextRoute_ = 0.0;
    bool drawn_ = false;
    int routesFound_ = 0;
};

}  // namespace citydrive
