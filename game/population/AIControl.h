#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/math/Math.h"
#include "engine/nav/NavPath.h"

#include <limits>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
class NavMeshAgent;
class NavSystem;
class Transform;
}  // namespace engine

namespace kit {
class AIController;
class AICombatControl;
}  // namespace kit

namespace citydrive {

// The bounds of the navigation mesh a random point is drawn in, and the draw itself: a point
// uniform in the box, snapped to the nearest mesh point of `areaMask` within a hundredth of
// the box's diagonal. The bounds are worked out on the first call, once per mesh (shared by
// every walker: the triangulation of a city is not cheap).
struct NavRandomPoint {
    engine::Vec3 minBoundsPoint{0.0f};
    engine::Vec3 maxBoundsPoint{0.0f};
    float boundsSize = -std::numeric_limits<float>::infinity();

    // Nothing while there is no mesh, or when nothing of the area lies near the drawn point.
    std::optional<engine::Vec3> Draw(const engine::NavSystem& nav, int areaMask);
};

// A walker that wanders between random reachable points of the whole mesh, or walks to
// `currentDestination` when `movrToPoint` is set. When its point query finds nothing it
// stands and asks again `retryDelay` seconds later.
class AIControl : public engine::Behaviour {
  public:
    engine::Vec3 minBoundsPoint{0.0f};
    engine::Vec3 maxBoundsPoint{0.0f};
    float boundsSize = -std::numeric_limits<float>::infinity();
    bool findTarget = false;
    engine::Ref<engine::GameObject> currentDestination;
    bool movrToPoint = false;
    float retryDelay = 2.0f;  // seconds between point queries that found nothing

    engine::NavMeshAgent* agent() const;
    kit::AIController* character() const;

    // A new random point when the walker has stopped (its desired velocity under 0.1).
    void MuckAbout();
    // Nothing when the query found no point.
    std::optional<engine::Vec3> GetRandomTargetPoint();
    void Setdestination();

    // Point queries that found nothing, since it woke.
    int missedQueries() const { return missed_; }

  protected:
    void Start() override;
    void Update() override;

    // The area mask of the point query.
    virtual int QueryMask() const;
    // Sends the walker to `point`.
    virtual void WalkTo(engine::Vec3 point);
    void Fetch();

    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Ref<kit::AIController> character_;
    float nextTry_ = 0.0f;
    int missed_ = 0;

  private:
    NavRandomPoint random_;
};

// The walker that keeps to the pavements and crossings: its agent walks only the "Walkable"
// area (`RoadArea`); its way to `Firsttarget` is kept in `aa` and drawn in the developer
// overlay.
class AIControlITS : public AIControl {
  public:
    static constexpr size_t kCornersKept = 64;
    engine::Vec3 Firsttarget{0.0f};
    engine::NavPath path;
    int RoadArea = 0;
    std::vector<engine::Vec3> aa;
    int totalPositions = 0;

  protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    int QueryMask() const override;
    void WalkTo(engine::Vec3 point) override;

  private:
    void Draw(engine::DebugDraw& draw) const;

    engine::DebugDraw::SourceId drawing_ = 0;
    bool needsTarget_ = false;
};

// A gangster's legs: on enable `objectPosition` goes to a random reachable point, and while
// its combat control has no target it strolls there and on to the next. With `guardRadius`
// set the points are drawn round `home` instead of over the whole mesh (a guard keeps near
// its hide-out).
class CustomAi : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> objectPosition;
    engine::Vec3 minBoundsPoint{0.0f};
    engine::Vec3 maxBoundsPoint{0.0f};
    float boundsSize = -std::numeric_limits<float>::infinity();
    engine::Ref<kit::AICombatControl> controller;

    engine::Vec3 home{0.0f};
    float guardRadius = 0.0f;
    float pause = 3.0f;  // seconds it stands at a point (or before it asks again)

    std::optional<engine::Vec3> GetRandomTargetPoint();
    void GetRandompoint();

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    NavRandomPoint random_;
    float waited_ = 0.0f;
};

}  // namespace citydrive
