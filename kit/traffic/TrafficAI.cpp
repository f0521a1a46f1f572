#include "kit/traffic/TrafficAI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "kit/car/CarController.h"
#include "kit/traffic/TrafficCar.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

// Surfaces facing up this much are road to drive on, not something in the way.
constexpr float kGroundNormal = 0.7f;
// The box a car takes, whichever way it faces, for the view test.
const Vec3 kCarBox(5.0f, 3.0f, 5.0f);
// A route ahead that strays less than this from a straight line is swept in one go.
constexpr float kStraightEnough = 0.5f;
constexpr int kBendSweeps = 3;
// Room for the route ahead, made once, so a new car's first looks allocate nothing.
constexpr size_t kRoutePoints = 64;
constexpr size_t kBodyBoxes = 8;

}  // namespace

void TrafficAI::Awake() {
    car_ = GetComponent<TrafficCar>();
    route_.reserve(kRoutePoints);
    boxes_.reserve(kBodyBoxes);
}

void TrafficAI::OnDisable() {
    if (TrafficCar* car = car_.Get())
        car->ClearSpeedLimit();
    restSteps_ = 0;
    blocked_ = false;
    distance_ = math::kInfinity;
    obstacle_.Reset();
}

void TrafficAI::MeasureFront() {
    measured_ = true;
    if (frontOffset > 0.0f)
        return;
    // The farthest forward face of the car's solid boxes.
    float front = 0.0f;
    const engine::Transform& root = transform();
    gameObject().GetComponentsInChildren(boxes_);
    for (engine::BoxCollider* box : boxes_) {
        if (box->isTrigger())
            continue;
        const engine::Transform& t = box->transform();
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vec3 corner = box->center() + box->size() * Vec3(sx, 0.0f, sz);
                front = std::max(front, root.InverseTransformPoint(t.TransformPoint(corner)).z);
            }
    }
    frontOffset = front > 0.0f ? front : 2.2f;
}

bool TrafficAI::Sweep(Vec3 from, Vec3 to, float& distance, Vec3& velocity) {
    const Vec3 way = to - from;
    const float length = glm::length(way);
    if (length < 0.01f)
        return false;
    auto& world = engine::PhysicsWorld::Of(engine());
    const auto ignore = engine::QueryTriggerInteraction::Ignore;
    // The probe (a ray fattened by the radius against each shape's own form) rather than a
    // sphere sweep: it sees what the sweep would, at a fraction of the cost.
    engine::RaycastHit hit;
    if (!world.ProbeCast(from, sensorRadius, way, &hit, length, obstacleLayers, ignore))
        return false;
    engine::Rigidbody* body = hit.rigidbody();
    if (hit.normal.y > kGroundNormal && !body)
        return false;
    if (body && body->gameObject().GetComponent<TrafficCar>() == car_.Get())
        return false;
    distance = hit.distance;
    velocity = body ? body->velocity() : Vec3(0.0f);
    obstacle_ = hit.collider.Get();
    return true;
}

bool TrafficAI::Unwatched() const {
    const Vec3 at = transform().position();
    const engine::Bounds box(at + math::kUp * (kCarBox.y * 0.5f), kCarBox);
    bool watched = false;
    engine::GraphicsWorld::Of(engine()).ForEachCamera([&](engine::Camera& camera) {
        watched = watched || glm::length(camera.transform().position() - at) < farDistance ||
                  camera.Sees(box, 0);
    });
    return !watched;
}

void TrafficAI::FixedUpdate() {
    TrafficCar* car = car_.Get();
    if (!car || !car->isActiveAndEnabled() || !car->controller())
        return;
    if (restSteps_ > 0) {
        --restSteps_;
        return;
    }
    if (farLookEvery > 1 && Unwatched())
        restSteps_ = farLookEvery - 1;
    if (!measured_)
        MeasureFront();
    const float speed = std::max(0.0f, car->controller()->forwardSpeed());
    const float look = minLookDistance + speed * speed / (2.0f * brakingDeceleration) + stopGap;
    car->RouteAhead(frontOffset + look, route_);

    const engine::Transform& t = transform();
    const Vec3 lift = math::kUp * sensorHeight;
    const Vec3 bumper = t.position() + t.forward() * frontOffset + t.up() * sensorHeight;

    // The sweep goes through points of the route: one when the way is straight, a few along
    // a bend, so it looks round the corner rather than across it.
    Vec3 points[kBendSweeps];
    int count = 0;
    if (route_.size() >= 2) {
        const Vec3 end = route_.back();
        const Vec3 chord = end - route_.front();
        const float chordLength = glm::length(chord);
        float stray = 0.0f;
        for (const Vec3& p : route_)
            if (chordLength > 0.01f)
                stray = std::max(stray,
                                 glm::length(glm::cross(p - route_.front(), chord)) / chordLength);
        if (stray < kStraightEnough) {
            points[count++] = end + lift;
        } else {
            float total = 0.0f;
            for (size_t i = 1; i < route_.size(); ++i)
                total += glm::length(route_[i] - route_[i - 1]);
            // Evenly along the part of the route beyond the bumper.
            for (int k = 1; k <= kBendSweeps; ++k) {
                float want = frontOffset + (total - frontOffset) * float(k) / kBendSweeps;
                Vec3 at = route_.back();
                for (size_t i = 1; i < route_.size(); ++i) {
                    const float step = glm::length(route_[i] - route_[i - 1]);
                    if (step >= want && step > 0.0f) {
                        at = route_[i - 1] + (route_[i] - route_[i - 1]) * (want / step);
                        break;
                    }
                    want -= step;
                }
                points[count++] = at + lift;
            }
        }
    } else {
        points[count++] = bumper + t.forward() * look;
    }

    blocked_ = false;
    distance_ = math::kInfinity;
    obstacle_.Reset();
    float travelled = 0.0f;
    Vec3 from = bumper;
    Vec3 velocity(0.0f);
    for (int i = 0; i < count && !blocked_; ++i) {
        float hitDistance = 0.0f;
        if (Sweep(from, points[i], hitDistance, velocity)) {
            blocked_ = true;
            distance_ = travelled + hitDistance;
            // Along the way it was swept: how fast the thing ahead is leaving.
            const Vec3 way = glm::normalize(points[i] - from);
            const float leaving = std::max(0.0f, glm::dot(velocity, way));
            const float room = distance_ - stopGap;
            const float limit =
                room <= 0.0f ? 0.0f
                             : std::sqrt(leaving * leaving + 2.0f * brakingDeceleration * room);
            car->SetSpeedLimit(limit * 3.6f);
        }
        travelled += glm::length(points[i] - from);
        from = points[i];
    }
    if (!blocked_)
        car->ClearSpeedLimit();
}

}  // namespace kit
