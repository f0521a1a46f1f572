#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace kit {

class CarController;
class TrafficNetwork;

// A car of the city's traffic: it drives its lane's centre line through the car's own
// controller (as an outside driver), picks where to go at each lane's end, slows for turns
// and keeps a cruise speed, or less when something in front (TrafficAI) says so.
//
// Enabling it takes the car (and its controller and wheels) back, joining the nearest lane
// that runs the way the car faces; disabling it hands the controller back to the device input
// with every pedal and the steering at rest.
class TrafficCar : public engine::Behaviour {
  public:
    std::shared_ptr<const TrafficNetwork> network;
    float cruiseSpeed = 40.0f;  // km/h on a lane
    float cornerSpeed = 18.0f;  // km/h through a turn
    // m/s^2 the car plans its slowing for turns with (TrafficAI plans its own).
    float deceleration = 3.0f;
    // The steering aims at a point this far ahead along the route: seconds at the current
    // speed, never nearer than minLookAhead metres.
    float lookAheadTime = 0.6f;
    float minLookAhead = 5.0f;
    // The chance of turning at a junction where going straight on is possible too.
    float turnChance = 0.4f;
    // Right of way (TrafficJunctions) and crossings: the car stops `stopGap` metres short of
    // its lane's stop line (before the crossing at its end) when it may not go on, braking at
    // up to stopDeceleration; it asks for the junction once the line is within its braking
    // distance and approachMargin metres more. frontLength is from its origin to its bumper.
    float stopGap = 1.0f;
    float stopDeceleration = 4.5f;
    float approachMargin = 8.0f;
    float frontLength = 2.3f;
    // Metres onto the next lane past its crossing after which the junction is left behind.
    float clearOfJunction = 3.0f;

    CarController* controller() const { return controller_.Get(); }
    // The lane the car drives (through a junction: the lane it is turning onto), or -1.
    int currentLane() const;
    // The lane after the current one on the route, or -1 while it has not been chosen.
    int nextLane() const;
    bool inJunction() const;
    // The speed the car is aiming for now, km/h.
    float targetSpeed() const { return targetSpeed_; }

    // Game seconds it has stood still on the road (held by something); 0 once it moves.
    float standingTime() const { return standing_; }
    // Waiting at a junction's line for its turn, or for people on a crossing.
    bool waitingToGo() const { return waiting_; }

    // A cap from whatever is ahead, km/h; cleared, the car drives its route's speeds.
    void SetSpeedLimit(float kmh) { speedLimit_ = kmh; }
    void ClearSpeedLimit();
    float speedLimit() const { return speedLimit_; }

    // Drives on from `distance` metres along `lane`.
    void PlaceOnLane(int lane, float distance);
    // Joins the nearest lane running the way the car faces; false without a network.
    bool JoinNearestLane();
    // The route ahead from where the car is, at road height, out to `distance` metres along
    // it (fewer when the route ends sooner). The first point is the car's place on the route.
    void RouteAhead(float distance, std::vector<engine::Vec3>& out) const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    struct RoutePoint {
        engine::Vec3 position{0.0f};
        int lane = -1;
        bool junction = false;  // on the way through an intersection
        bool corner = false;    // taken at the corner speed
        bool stop = false;      // the end of a lane that leads nowhere
    };

    void Advance();
    void Extend();
    // The length it adds to the route (nothing for a point on top of the last one).
    float Append(engine::Vec3 position, int lane, bool junction, bool corner);
    float PointSpeed(const RoutePoint& point) const;  // m/s
    int ChooseNext(int lane) const;
    engine::Vec3 OnRoute() const;  // the car's place on the first segment
    engine::Vec3 PointAhead(float distance) const;
    float PlannedSpeed() const;
    void Steer(CarController& car, engine::Vec3 target) const;
    void Pedals(CarController& car, float wanted) const;
    float Wheelbase(const CarController& car);
    // The speed the junction ahead and the crossings allow, m/s (infinite when nothing holds
    // the car back).
    float RightOfWay(float speed);
    void LeaveJunctions();

    engine::Ref<CarController> controller_;
    std::vector<RoutePoint> route_;  // [0] at or behind the car, [1] the next point ahead
    int lastLane_ = -1;
    bool routeEnds_ = false;
    bool needsLane_ = true;
    bool fuelUse_ = true;      // the controller's own setting, given back on disable
    float wheelbase_ = -1.0f;  // measured from the wheels on first use
    float speedLimit_ = -1.0f;
    float targetSpeed_ = 0.0f;
    float standing_ = 0.0f;
    bool waiting_ = false;
    int approachNode_ = -1;  // the junction asked for, with the time the car was due there
    int approachTo_ = -1;
    double arrival_ = 0.0;
    int passingNode_ = -1;  // the junction it is in or just through, and the lane it left on
    int passingLane_ = -1;
    int laneBefore_ = -1;  // the last lane it drove before the junction
};

}  // namespace kit
