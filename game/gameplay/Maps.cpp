/*
 * Map behaviours that work independently of each other: one switches minimap markers by distance,
 * two resize or pan a map image, one keeps a line on two transforms and one draws a road route.
 * DrawMapPath holds the most state: Redraw searches the road graph, stores the points and
 * remembers the target and its position, and Update compares against these to choose between a new
 * search and sliding the start along the stored points. ActivateMiniMapitem does its checks in a
 * coroutine started on enable, while the rest are driven by calls, Update or FixedUpdate.
 */
#include "game/gameplay/Maps.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameManager.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/minimap/RoadGraph.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using engine::Vec2;
using engine::Vec3;

// ---- ActivateMiniMapitem -----------------------------------------------------------------

const engine::InspectableType* ActivateMiniMapitem::inspectable() const {
    // Built on first use and shared by all instances; the lambdas read the values from whichever
    // object they are handed.
    static const engine::InspectableType type{
        "ActivateMiniMapitem",
        {engine::Field<ActivateMiniMapitem>(
             "Distance", [](const ActivateMiniMapitem& a) { return a.Distance; }),
         engine::Field<ActivateMiniMapitem>(
             "DistanceToHide", [](const ActivateMiniMapitem& a) { return a.DistanceToHide; })}};
    return &type;
}

float ActivateMiniMapitem::Draw() {
    // splitmix64, seeded by the object once.
    if (dice_ == 0)
        dice_ = 0x9E3779B97F4A7C15ull ^ (uint64_t(GetInstanceID()) * 0xBF58476D1CE4E5B9ull);
    // The state advances by a fixed step and the mixing works on a copy, so the same instance id
    // gives the same sequence of draws.
    uint64_t z = (dice_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, as many as a float holds exactly, so the result can be 0 but stays
    // below 1.
    return float(z >> 40) / float(1ull << 24);  // 0..1
}

void ActivateMiniMapitem::OnEnable() {
    if (!item)
        item = GetComponent<kit::MinimapItem>();
    StartCoroutine(Checks());
}

bool ActivateMiniMapitem::Check() {
    GameManager* game = GameManager::Instance.Get();
    engine::Transform* anchor = game ? game->TrafficSpawn.Get() : nullptr;
    if (!anchor)
        return false;
    Distance = glm::distance(anchor->position(), transform().position());
    // Only the item component is switched, not this object, so the checks go on while the marker
    // is hidden. A marker exactly at the limit still shows.
    if (kit::MinimapItem* marker = item.Get())
        marker->SetEnabled(Distance <= DistanceToHide);
    return true;
}

engine::Task ActivateMiniMapitem::Checks() {
    // The first wait is 0.5 to 2.5 s, which spreads markers enabled together over different
    // frames. It runs on game time, the later waits on real time.
    co_await engine::WaitForSeconds(0.5 + 2.0 * double(Draw()));
    while (Check()) {
        // A draw of 0.25 gives 3000 + 500 ms, so 3.5 s. The cap keeps the longest wait at 4999 ms
        // even if the product rounds up to 2000.
        const int ms = 3000 + std::min(1999, int(Draw() * 2000.0f));
        co_await engine::WaitForSecondsRealtime(ms / 1000.0);
    }
}

// ---- MapSizeUpdate -----------------------------------------------------------------------

void MapSizeUpdate::IncreaseSize() {
    if (engine::GameObject* image = imageObject.Get()) {
        Vec3 scale = image->transform().localScale();
        // With the default step and limit, a scale of 2.95 stops at 3.0 instead of reaching 3.05.
        // The z scale is left alone.
        scale.x = std::min(scale.x + resizeSpeed, maxSize);
        scale.y = std::min(scale.y + resizeSpeed, maxSize);
        image->transform().SetLocalScale(scale);
    }
}

void MapSizeUpdate::DecreaseSize() {
    if (engine::GameObject* image = imageObject.Get()) {
        Vec3 scale = image->transform().localScale();
        scale.x = std::max(scale.x - resizeSpeed, minSize);
        scale.y = std::max(scale.y - resizeSpeed, minSize);
        image->transform().SetLocalScale(scale);
    }
}

// ---- TouchZoomAndPan ---------------------------------------------------------------------

void TouchZoomAndPan::Zoom(float amount) {
    engine::Transform& t = transform();
    const Vec3 old = t.localScale();
    t.SetLocalScale(Vec3(std::clamp(old.x + amount, kMinScale, kMaxScale),
                         std::clamp(old.y + amount, kMinScale, kMaxScale), 1.0f));
}

void TouchZoomAndPan::Update() {
    const engine::Input& input = engine().input();
    const engine::Canvas* canvas = engine::Canvas::RootOf(gameObject());
    // Converts screen pixels to canvas units: at a scale factor of 2, a drag of 10 pixels counts
    // as 5 units before pan speed and frame time are applied. Without a canvas, or with a factor
    // of zero, pixels are used as they are, which avoids dividing by zero.
    const float perPixel =
        canvas && canvas->scaleFactor() > 0.0f ? 1.0f / canvas->scaleFactor() : 1.0f;
    if (input.GetKeyDown(engine::KeyCode::WheelUp))
        Zoom(wheelStep);
    if (input.GetKeyDown(engine::KeyCode::WheelDown))
        Zoom(-wheelStep);

    if (input.touchCount() == 1) {
        const engine::Touch& touch = input.GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) {
            touchStartPos = touch.position;
        } else if (touch.phase == engine::TouchPhase::Moved) {
            touchDelta = touch.deltaPosition;
            auto* rect = GetComponent<engine::RectTransform>();
            if (!rect)
                return;
            const float step = panSpeed * time().deltaTime * perPixel;
            Vec2 at = rect->anchoredPosition() - touchDelta * step;
            // The map's centre stays over its frame.
            if (const engine::Transform* parent = transform().parent()) {
                if (const auto* frame =
                        parent->gameObject().GetComponent<engine::RectTransform>()) {
                    // The anchored position may go half the frame's size each way: a frame of 400
                    // by 300 allows -200..200 across and -150..150 up and down.
                    const Vec2 half = frame->rect().size() * 0.5f;
                    at = glm::clamp(at, -half, half);
                }
            }
            rect->SetAnchoredPosition(at);
        }
    } else if (input.touchCount() == 2) {
        const engine::Touch& a = input.GetTouch(0);
        const engine::Touch& b = input.GetTouch(1);
        const float now = glm::distance(a.position, b.position);
        // Taking each finger's last movement off its position gives the earlier gap without
        // storing it. Fingers going from 100 to 101 pixels apart add 1 * 0.5 = 0.5 to the scale at
        // the default zoomSpeed, before Zoom clamps it.
        const float before =
            glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        Zoom((now - before) * zoomSpeed);
    }
}

// ---- LineRender --------------------------------------------------------------------------

void LineRender::FixedUpdate() {
    engine::LineRenderer* renderer = lineRenderer.Get();
    engine::Transform* from = start.Get();
    engine::Transform* to = end.Get();
    if (!renderer || !from || !to)
        return;
    // Both slots must exist before they are written. A line that already has more points keeps
    // them, and only its first two follow the ends.
    if (renderer->positionCount() < 2)
        renderer->SetPositionCount(2);
    renderer->SetPosition(0, from->position());
    renderer->SetPosition(1, to->position());
}

// ---- DrawMapPath -------------------------------------------------------------------------

const engine::InspectableType* DrawMapPath::inspectable() const {
    static const engine::InspectableType type{
        "DrawMapPath",
        {engine::Field<DrawMapPath>("drawn", [](const DrawMapPath& d) { return d.drawn_; }),
         engine::Field<DrawMapPath>("points",
                                    [](const DrawMapPath& d) { return int(d.points_.size()); }),
         engine::Field<DrawMapPath>("routesFound",
                                    [](const DrawMapPath& d) { return d.routesFound_; })}};
    return &type;
}

bool DrawMapPath::Redraw() {
    kit::MinimapCanvas* canvas = map.Get();
    engine::Transform* target = Target.Get();
    const engine::GameObject* shown = line.Get();
    const engine::Transform* from = canvas ? canvas->player.Get() : nullptr;
    routedTarget_ = target;
    routedTargetAt_ = target ? target->position() : Vec3(0.0f);
    nextRoute_ = time().time + waitTime;
    // The tests stop at the first failure, so the road search runs only with both ends, a graph
    // and a visible line. Every failure empties the stored points, but the canvas is told to clear
    // only when a route was drawn.
    if (!canvas || !target || !from || !roads || !shown || !shown->activeInHierarchy() ||
        !roads->FindRoute(from->position(), target->position(), points_)) {
        points_.clear();
        if (canvas && drawn_)
            canvas->ClearRoute();
        drawn_ = false;
        return false;
    }
    ++routesFound_;
    canvas->SetRoute(points_);
    drawn_ = true;
    return true;
}

void DrawMapPath::FollowStart(Vec3 at) {
    // The first leg runs from the player's road point: slide it along as the player drives,
    // and drop a leg once it is behind.
    while (points_.size() >= 2) {
        const Vec3 a = points_[0], b = points_[1];
        // Works on the ground plane, x and z only, so a height difference between player and road
        // does not affect the progress along a leg.
        const Vec2 ab(b.x - a.x, b.z - a.z), ap(at.x - a.x, at.z - a.z);
        const float span = glm::dot(ab, ab);
        // t is the player's progress along the leg, 0 at a and 1 at b. For a leg from (0, 0) to
        // (10, 0) and a player at (4, 3), it is 40 / 100 = 0.4, and the start slides to (4, 0). A
        // leg without length counts as finished, which avoids dividing by zero.
        const float t = span > 0.0f ? glm::dot(ap, ab) / span : 1.0f;
        // The last leg is never dropped; capping t at 1 stops the start at the route's end. A
        // player still behind the start, with a negative t, leaves it where it is.
        if (t < 1.0f || points_.size() == 2) {
            if (t > 0.0f)
                points_[0] = a + (b - a) * std::min(t, 1.0f);
            return;
        }
        points_.erase(points_.begin());
    }
}

void DrawMapPath::Update() {
    const engine::GameObject* shown = line.Get();
    const bool wanted = shown && shown->activeInHierarchy() && Target;
    if (!wanted) {
        // Whatever made the route unwanted also fails the tests in Redraw, and its failure path
        // does the clearing. Since that resets drawn_, it happens once.
        if (drawn_)
            Redraw();  // clears it
        return;
    }
    const engine::Transform* target = Target.Get();
    // Measured from where the target stood at the last search, not in the last frame, so slow
    // drift adds up until it passes 1 unit.
    const bool moved =
        target != routedTarget_.Get() || glm::distance(target->position(), routedTargetAt_) > 1.0f;
    // An undrawn route does not wait for nextRoute_, which is why it appears as soon as the line
    // is shown.
    if (!drawn_ || moved || time().time >= nextRoute_) {
        Redraw();
        return;
    }
    kit::MinimapCanvas* canvas = map.Get();
    const engine::Transform* from = canvas ? canvas->player.Get() : nullptr;
    if (!from)
        return;
    // This changes the stored points in place, so the canvas has to be given them again
    // afterwards.
    FollowStart(from->position());
    canvas->SetRoute(points_);
}

}  // namespace citydrive
