/*
 * Drives a traffic car along a short queue of route points that is used up at the front and
 * refilled at the back. Each physics step drops the points already passed, plans more lanes
 * through randomly chosen turns, steers at a point ahead and turns the lowest of several speed
 * caps into pedals. The caps come from the route's turns and dead ends, from junctions and
 * crossings, and from an outside limit. Placing the car on a lane drops its junction claims and
 * restarts the route, so everything that reads the route follows from that one reset.
 */
#include "kit/traffic/TrafficCar.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"
#include "kit/traffic/TrafficJunctions.h"
#include "kit/traffic/TrafficNetwork.h"
#include "kit/traffic/TrafficPedestrians.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float kKmhToMs = 1.0f / 3.6f;
// How far ahead the route is kept planned, metres.
constexpr float kPlanAhead = 80.0f;
// Points on the curve through an intersection.
constexpr int kJunctionSamples = 6;
// A car pushed this far off its route (a crash, the player parking it) looks for a lane again.
constexpr float kLostRoute = 15.0f;
// Below this the car counts as standing (m/s): brakes then would engage reverse, so the hand
// brake holds it instead.
constexpr float kStanding = 1.0f;
// Below this (m/s) a car stands still for its standing time; above the moving speed it moves.
constexpr float kStill = 0.5f;
constexpr float kMoving = 1.0f;

// Cubic curve from p0 (t = 0) to p3 (t = 1). It sets off towards p1 and arrives from the direction
// of p2, which lets Extend line both ends up with the lanes.
Vec3 Bezier(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void TrafficCar::Awake() {
    // Room for the planned route (lanes and the curves through junctions), made once, so a new
    // car's first steps allocate nothing.
    route_.reserve(64);
    controller_ = GetComponent<CarController>();
    if (!controller_)
        engine::log::Warn("TrafficCar on '{}' has no CarController to drive", name());
}

// Empties the route and asks for a lane, so a PlaceOnLane made before enabling is lost; place the
// car after it.
void TrafficCar::OnEnable() {
    if (!controller_)
        controller_ = GetComponent<CarController>();
    if (CarController* car = controller_.Get()) {
        car->externalController = true;
        car->controls = {};
        // Traffic never runs dry, and never touches a driver's saved fuel.
        fuelUse_ = car->useFuelConsumption;
        // Only after the setting has been saved in fuelUse_: the other way round, OnDisable would
        // hand back false.
        car->useFuelConsumption = false;
        car->SetEnabled(true);
        for (CarWheel* wheel : car->AllWheels())
            wheel->SetEnabled(true);
        car->StartEngine();
    }
    route_.clear();
    needsLane_ = true;
    standing_ = 0.0f;
}

void TrafficCar::OnDisable() {
    // No more physics steps run to release a junction once the car is disabled, so its claims are
    // dropped here.
    LeaveJunctions();
    if (CarController* car = controller_.Get()) {
        car->externalController = false;
        car->controls = {};
        car->useFuelConsumption = fuelUse_;
    }
}

// ---- Route ----------------------------------------------------------------------------------

int TrafficCar::currentLane() const {
    // route_[1] is the point being driven towards. Curve points carry the index of the lane they
    // lead to, which is why the answer changes as soon as the car sets off into a turn.
    return route_.size() >= 2 ? route_[1].lane : -1;
}

int TrafficCar::nextLane() const {
    const int current = currentLane();
    for (size_t i = 2; i < route_.size(); ++i)
        if (route_[i].lane != current)
            return route_[i].lane;
    return -1;
}

// False again on the curve's last stretch, because the next lane's start point is appended without
// the junction flag.
bool TrafficCar::inJunction() const {
    return route_.size() >= 2 && route_[1].junction;
}

void TrafficCar::ClearSpeedLimit() {
    speedLimit_ = -1.0f;
}

// An index out of range, such as -1, leaves the route empty and needsLane_ set, so FixedUpdate
// tries to join a lane on its next step.
void TrafficCar::PlaceOnLane(int lane, float distance) {
    LeaveJunctions();
    standing_ = 0.0f;
    route_.clear();
    routeEnds_ = false;
    if (!network || lane < 0 || lane >= network->laneCount()) {
        needsLane_ = true;
        return;
    }
    needsLane_ = false;
    // On a 50 m lane a distance of 80 is pulled back to 49.5. A lane under half a metre starts at
    // 0; the inner max keeps the clamp's bounds in order.
    const TrafficLane& l = network->lane(lane);
    // Never right on the end, so the first stretch has a direction.
    Append(l.PointAt(std::clamp(distance, 0.0f, std::max(0.0f, l.length - 0.5f))), lane, false,
           false);
    Append(l.end, lane, false, false);
    // Extend carries on from this lane, so it must match the last point of the route.
    lastLane_ = lane;
}

bool TrafficCar::JoinNearestLane() {
    if (!network || network->laneCount() == 0)
        return false;
    const TrafficLanePoint p =
        network->NearestAligned(transform().position(), transform().forward());
    PlaceOnLane(p.lane, p.distance);
    return !needsLane_;
}

// A point within 1 cm of the last one is dropped along with its lane and flags, which keeps
// segments from having no length. The first point of a route also returns 0.
float TrafficCar::Append(Vec3 position, int lane, bool junction, bool corner) {
    float added = 0.0f;
    if (!route_.empty()) {
        added = glm::length(position - route_.back().position);
        if (added < 0.01f)
            return 0.0f;
    }
    route_.push_back(RoutePoint{position, lane, junction, corner, false});
    return added;
}

// The lower of the two speeds counts in a turn, so a car cruising below the corner speed does not
// speed up for it.
float TrafficCar::PointSpeed(const RoutePoint& point) const {
    if (point.stop)
        return 0.0f;
    return (point.corner ? std::min(cornerSpeed, cruiseSpeed) : cruiseSpeed) * kKmhToMs;
}

// A point is passed once the car's projection on the first segment reaches its end: on a 10 m
// segment, 4 m along gives 40 < 100 and it stays, 10 m along gives 100 and it goes. Several may go
// in one step, but two points remain so there is still a segment to follow.
void TrafficCar::Advance() {
    const Vec3 at = transform().position();
    while (route_.size() > 2) {
        const Vec3 a = route_[0].position, b = route_[1].position;
        const Vec3 segment = b - a;
        if (glm::dot(at - a, segment) < glm::dot(segment, segment))
            break;
        route_.erase(route_.begin());
    }
}

// turnChance matters only where both straight on and a turn exist. Turns share one draw: with one
// left and two right, pick 0 is left[0] and pick 2 is right[1]. Returns -1 where the lane leads
// nowhere. The network must be set.
int TrafficCar::ChooseNext(int lane) const {
    const TrafficLane& a = network->lane(lane);
    const size_t turns = a.left.size() + a.right.size();
    if (!a.straight.empty() && (turns == 0 || engine::Random::Value() >= turnChance))
        return a.straight[size_t(engine::Random::Range(0, int(a.straight.size())))];
    if (turns == 0)
        return -1;
    const size_t pick = size_t(engine::Random::Range(0, int(turns)));
    return pick < a.left.size() ? a.left[pick] : a.right[pick - a.left.size()];
}

// Choices are made once and stay on the route, so the junction code can rely on nextLane. At a
// dead end the last point becomes a stop and routeEnds_ blocks further planning until PlaceOnLane
// clears it.
void TrafficCar::Extend() {
    if (!network || lastLane_ < 0 || routeEnds_ || route_.empty())
        return;
    // Counted from the car's place on the route, not from route_[0], which may lie well behind it.
    // The min covers a route of a single point.
    float planned =
        glm::length(route_[std::min<size_t>(1, route_.size() - 1)].position - OnRoute());
    for (size_t i = 2; i < route_.size(); ++i)
        planned += glm::length(route_[i].position - route_[i - 1].position);
    while (planned < kPlanAhead) {
        const int next = ChooseNext(lastLane_);
        if (next < 0) {
            routeEnds_ = true;
            route_.back().stop = true;
            return;
        }
        const TrafficLane& a = network->lane(lastLane_);
        const TrafficLane& b = network->lane(next);
        const bool corner =
            std::find(a.straight.begin(), a.straight.end(), next) == a.straight.end();
        // Through the intersection on a curve that leaves along this lane and arrives along
        // the next.
        // Down to the corner speed by the end of the lane, before the turn starts.
        if (corner)
            route_.back().corner = true;
        // Lanes that nearly touch get no curve, so inJunction never turns true between them;
        // RightOfWay handles that case through approachTo_. For a 10 m gap the control points sit
        // 4 m from either end.
        const float gap = glm::length(b.start - a.end);
        if (gap > 0.5f) {
            const Vec3 p1 = a.end + a.direction * (0.4f * gap);
            const Vec3 p2 = b.start - b.direction * (0.4f * gap);
            // Samples lie at 1/7 to 6/7 of the curve: a.end is already on the route and b.start is
            // appended next.
            for (int s = 1; s <= kJunctionSamples; ++s)
                planned += Append(Bezier(a.end, p1, p2, b.start, float(s) / (kJunctionSamples + 1)),
                                  next, true, corner);
        }
        planned += Append(b.start, next, false, corner);
        planned += Append(b.end, next, false, false);
        lastLane_ = next;
    }
}

// Clamped to the first segment, so a car short of it or beyond it gets the nearer end. A segment
// without length gives its start instead of dividing by zero.
Vec3 TrafficCar::OnRoute() const {
    if (route_.size() < 2)
        return route_.empty() ? transform().position() : route_[0].position;
    const Vec3 a = route_[0].position, b = route_[1].position;
    const Vec3 segment = b - a;
    const float length2 = glm::dot(segment, segment);
    const float t = length2 > 0.0f ? glm::dot(transform().position() - a, segment) / length2 : 0.0f;
    return a + segment * math::Clamp01(t);
}

// With steps of 5 m and 10 m, a distance of 12 gives the start, the first point and a point 7/10
// along the second step. The loop runs only while something is left, so the division never meets a
// zero step.
void TrafficCar::RouteAhead(float distance, std::vector<Vec3>& out) const {
    out.clear();
    Vec3 from = OnRoute();
    out.push_back(from);
    float left = distance;
    for (size_t i = 1; i < route_.size() && left > 0.0f; ++i) {
        const Vec3 to = route_[i].position;
        const float step = glm::length(to - from);
        if (step >= left) {
            out.push_back(from + (to - from) * (left / step));
            return;
        }
        out.push_back(to);
        left -= step;
        from = to;
    }
}

// Returns the last point when the route is shorter than the distance, and the car's own position
// when it is empty.
Vec3 TrafficCar::PointAhead(float distance) const {
    Vec3 from = OnRoute();
    for (size_t i = 1; i < route_.size(); ++i) {
        const Vec3 to = route_[i].position;
        const float step = glm::length(to - from);
        if (step >= distance && step > 0.0f)
            return from + (to - from) * (distance / step);
        distance -= step;
        from = to;
    }
    return from;
}

// Each point ahead allows the speed from which the car can still slow to that point's own: v² +
// 2·a·d. With the default 3 m/s², a turn at 5 m/s that is 20 m away allows about 12 m/s, above the
// default cruise speed; at 10 m it allows about 9.2, and the car is slowing.
float TrafficCar::PlannedSpeed() const {
    float allowed = cruiseSpeed * kKmhToMs;
    // Inside a turn its speed holds until the turn is done.
    if (!route_.empty() && route_[0].junction && route_[0].corner)
        allowed = std::min(allowed, PointSpeed(route_[0]));
    Vec3 from = OnRoute();
    float ahead = 0.0f;
    for (size_t i = 1; i < route_.size() && ahead < kPlanAhead; ++i) {
        ahead += glm::length(route_[i].position - from);
        from = route_[i].position;
        const float v = PointSpeed(route_[i]);
        allowed = std::min(allowed, std::sqrt(v * v + 2.0f * deceleration * ahead));
    }
    return allowed;
}

// ---- Right of way ---------------------------------------------------------------------------

void TrafficCar::LeaveJunctions() {
    if (approachNode_ >= 0 || passingNode_ >= 0)
        if (auto* junctions = engine().FindSystem<TrafficJunctions>())
            junctions->Forget(*this);
    approachNode_ = passingNode_ = passingLane_ = approachTo_ = laneBefore_ = -1;
    waiting_ = false;
}

// A junction moves through two slots: approachNode_ while the car asks for it, then passingNode_
// until it is clear of it. Both can be set at once, when the next junction comes up before the
// last is left. Run each step, since waiting_ is worked out afresh.
float TrafficCar::RightOfWay(float speed) {
    waiting_ = false;
    const int lane = currentLane();
    if (!network || lane < 0)
        return math::kInfinity;
    const TrafficNetwork& net = *network;
    const TrafficLane& l = net.lane(lane);
    const Vec3 at = transform().position();
    const float along = glm::dot(at - l.start, l.direction);
    // Calling this also marks the car as waiting, so it is called only when something really holds
    // the car. With 4 m of room and 4.5 m/s² it gives 6 m/s; at the line or past it, 0.
    auto stopWithin = [&](float room) {
        waiting_ = true;
        return room <= 0.0f ? 0.0f : std::sqrt(2.0f * stopDeceleration * room);
    };
    auto occupied = [&](int crossing) {
        return crossing >= 0 &&
               TrafficPedestrians::Of(engine()).Occupied(net.crossings(), crossing);
    };
    float cap = math::kInfinity;

    if (inJunction()) {
        // Inside: it holds the junction, asked for or not (pushed in, placed there).
        if (passingNode_ < 0 || passingLane_ != lane) {
            auto& junctions = TrafficJunctions::Of(engine());
            if (passingNode_ >= 0 && passingNode_ != l.fromNode)
                junctions.Leave(*this, passingNode_);
            // The lane here is the one being turned onto, so its fromNode is the junction
            // underfoot. A car placed afresh has no laneBefore_ and gives its own lane as the one
            // it came from.
            if (l.fromNode >= 0)
                junctions.Enter(*this, net, l.fromNode, laneBefore_ >= 0 ? laneBefore_ : lane,
                                lane);
            passingNode_ = l.fromNode;
            passingLane_ = lane;
            approachNode_ = -1;
        }
        // People on the crossing it is about to leave by: it stops short of them.
        if (occupied(l.startCrossing)) {
            const TrafficCrossing& c = net.crossings()[size_t(l.startCrossing)];
            // Distances run along the new lane from its start, so `along` is negative while the
            // car is still short of it. Near edge 2.5, along -6, less 2.3 and 1, leaves 5.2 m.
            const float nearEdge = glm::dot(c.centre - l.start, l.direction) - c.halfLength;
            cap = std::min(cap, stopWithin(nearEdge - along - frontLength - stopGap));
        }
        return cap;
    }
    laneBefore_ = lane;
    // On the lane it was let through onto (a junction with no curve to drive): passing it.
    if (approachNode_ >= 0 && lane == approachTo_) {
        // The older junction is left before its slot is overwritten; afterwards nothing here would
        // remember to release it.
        if (passingNode_ >= 0 && passingNode_ != approachNode_)
            TrafficJunctions::Of(engine()).Leave(*this, passingNode_);
        passingNode_ = approachNode_;
        passingLane_ = lane;
        approachNode_ = approachTo_ = -1;
    }

    // Through the junction and clear of its crossing: it is left behind.
    if (passingNode_ >= 0) {
        // With a crossing centred 4 m in and 1.5 m to its far edge, the car lets go at 8.5 m;
        // without one, at 3 m. On a lane shorter than that, reaching the following lane releases
        // it.
        float clear = clearOfJunction;
        if (l.startCrossing >= 0) {
            const TrafficCrossing& c = net.crossings()[size_t(l.startCrossing)];
            clear += glm::dot(c.centre - l.start, l.direction) + c.halfLength;
        }
        if (lane != passingLane_ || along >= clear) {
            TrafficJunctions::Of(engine()).Leave(*this, passingNode_);
            passingNode_ = passingLane_ = -1;
        }
    }

    const float room = net.StopLine(lane) - along - frontLength - stopGap;
    if (occupied(l.endCrossing))
        cap = std::min(cap, stopWithin(room));

    const int next = nextLane();
    // At 10 m/s with the default settings it asks from about 24.7 m before the line: 16.7 to brake
    // and 8 of margin.
    if (l.toNode >= 0 && next >= 0 &&
        room <= speed * speed / (2.0f * deceleration) + approachMargin) {
        auto& junctions = TrafficJunctions::Of(engine());
        const double now = time().time;
        if (approachNode_ != l.toNode || approachTo_ != next) {
            if (approachNode_ >= 0 && approachNode_ != l.toNode)
                junctions.Leave(*this, approachNode_);
            approachNode_ = l.toNode;
            approachTo_ = next;
            // Stamped once per junction and next lane, then kept through the wait, so repeated
            // requests carry the same arrival time. The floor of 1 m/s avoids dividing by zero for
            // a standing car.
            arrival_ = now + std::max(0.0f, room) / std::max(speed, 1.0f);
        }
        // Into the junction only with the crossing beyond it clear.
        const bool go = junctions.Holds(*this, l.toNode) ||
                        (!occupied(net.lane(next).startCrossing) &&
                         junctions.Request(*this, net, l.toNode, lane, next, arrival_, now));
        // Once the junction is held, people stepping onto the crossing beyond no longer stop the
        // car at this line; the branch for driving inside the junction stops it short of them.
        if (!go)
            cap = std::min(cap, stopWithin(room));
    }
    return cap;
}

// ---- Driving --------------------------------------------------------------------------------

float TrafficCar::Wheelbase(const CarController& car) {
    if (wheelbase_ > 0.0f)
        return wheelbase_;
    // The fallback stays when a wheel is missing or the two measure half a metre apart or less.
    wheelbase_ = 2.6f;
    const CarWheel* front = car.frontLeftWheel.Get();
    const CarWheel* rear = car.rearLeftWheel.Get();
    if (front && rear) {
        const engine::Transform& t = transform();
        const float length = std::abs(t.InverseTransformPoint(front->transform().position()).z -
                                      t.InverseTransformPoint(rear->transform().position()).z);
        if (length > 0.5f)
            wheelbase_ = length;
    }
    return wheelbase_;
}

void TrafficCar::Steer(CarController& car, Vec3 target) const {
    // Pure pursuit: the arc through the target point sets the front wheels' angle.
    Vec3 local = transform().InverseTransformPoint(target);
    local.y = 0.0f;
    const float reach = glm::length(local);
    float angle = 0.0f;
    if (reach > 0.1f) {
        // With a 2.6 m wheelbase and a target 5 m away at 30 degrees, the angle is atan(0.52),
        // about 27.5 degrees. A target beside or behind asks for a quarter turn, which the clamp
        // below cuts to the lock.
        const float alpha = std::atan2(local.x, local.z);
        angle = local.z > 0.0f ? std::atan(2.0f * wheelbase_ * std::sin(alpha) / reach)
                               : math::Sign(local.x) * math::kPi * 0.5f;
    }
    const float lock = math::Lerp(car.steerAngle, car.highspeedsteerAngle,
                                  car.speed() / std::max(car.highspeedsteerAngleAtspeed, 1.0f));
    car.controls.steer =
        lock > 0.0f ? std::clamp(angle * math::kRad2Deg / lock, -1.0f, 1.0f) : 0.0f;
}

// Below 0.3 m/s wanted counts as a stop: at 2 m/s the brake is 0.8, and from 1 m/s down the hand
// brake takes over.
void TrafficCar::Pedals(CarController& car, float wanted) const {
    const float v = car.forwardSpeed();
    float throttle = 0.0f, brake = 0.0f, handbrake = 0.0f;
    if (wanted < 0.3f) {
        if (v > kStanding)
            brake = math::Clamp01(0.2f + v * 0.3f);
        else
            handbrake = 1.0f;
    } else {
        // Throttle up to the wanted speed, brake above it.
        const float error = wanted - v;
        // The band down to -0.3 keeps throttle and brake from alternating around the wanted speed.
        // At 1 m/s too slow the throttle is 0.4; at 1.3 m/s too fast the brake is 0.6.
        if (error > -0.3f)
            throttle = math::Clamp01(0.05f + error * 0.35f);
        else if (v > kStanding)
            brake = math::Clamp01((-error - 0.3f) * 0.6f);
    }
    // The AI writes the pedals of the car's record; it never boosts.
    car.controls.throttle = throttle;
    car.controls.brake = brake;
    car.controls.handBrake = handbrake > 0.0f;
    car.controls.boost = false;
}

void TrafficCar::FixedUpdate() {
    CarController* car = controller_.Get();
    if (!car || !car->isActiveAndEnabled())
        return;
    car->externalController = true;
    if (!car->engineRunning() && !car->engineStarting())
        car->StartEngine();
    if (needsLane_)
        JoinNearestLane();
    if (!needsLane_) {
        Advance();
        // Measured after Advance, against the segment now being driven. Rejoining comes before
        // Extend so the fresh route is planned ahead within the same step.
        if (glm::length(transform().position() - OnRoute()) > kLostRoute)
            JoinNearestLane();
        Extend();
    }
    if (route_.size() < 2) {
        targetSpeed_ = 0.0f;
        car->controls.steer = 0.0f;
        Pedals(*car, 0.0f);
        return;
    }
    // Must come before Steer, which is const and reads wheelbase_, still -1 until measured.
    Wheelbase(*car);
    const float v = car->forwardSpeed();
    // Between the two speeds the time neither grows nor resets, so a slight creep does not wipe
    // out a long wait.
    if (std::abs(v) < kStill)
        standing_ += time().fixedDeltaTime;
    else if (std::abs(v) > kMoving)
        standing_ = 0.0f;
    Steer(*car, PointAhead(std::max(minLookAhead, std::abs(v) * lookAheadTime)));
    float wanted = std::min(PlannedSpeed(), RightOfWay(std::max(v, 0.0f)));
    // Negative means no cap; 0 is a real one and stops the car.
    if (speedLimit_ >= 0.0f)
        wanted = std::min(wanted, speedLimit_ * kKmhToMs);
    targetSpeed_ = wanted * 3.6f;
    Pedals(*car, wanted);
}

}  // namespace kit
