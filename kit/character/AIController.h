#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Animator;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace kit {

class AICharacter;
class WaypointArea;

// How fast an AI character is told to go, slowest first.
enum class AIMovementSpeed { Idle, Walking, Running, Sprinting };

// Where a move stands.
enum class AIMoveState {
    Idle,         // no move asked for (or stopped)
    Moving,       // on its way, the path found or still being found
    Arrived,      // within arriveDistance of the point
    Unreachable,  // no mesh there, or the path ends short of the point: it stands
};

// Anything that can walk a waypoint area; a spawner hands each new member its area.
class WaypointPatrol {
  public:
    virtual ~WaypointPatrol() = default;
    virtual void SetWaypointArea(WaypointArea* area) = 0;
    virtual WaypointArea* waypointArea() const = 0;
};

// Moves an AI character over the navigation mesh on its NavMeshAgent (on the object or a
// child): to a point, after a target object, or round a waypoint area. It turns the body
// toward where the agent walks itself (the agent only moves it), writes the animator's
// "Speed" from the agent's ground speed, and stands still while its character is dead.
class AIController : public engine::Behaviour, public WaypointPatrol {
  public:
    float walkSpeed = 1.4f;
    float runSpeed = 3.2f;
    float sprintSpeed = 5.0f;
    float turnSpeed = 360.0f;      // degrees per second toward the way it walks
    float arriveDistance = 0.35f;  // a move is done this close to its point
    // A target that has moved this far from where the path was asked for is asked again.
    float repathDistance = 0.75f;
    // Seconds a patrol waits at each waypoint.
    float waypointWait = 1.5f;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<AICharacter> character;
    engine::Ref<engine::Animator> animator;
    // What MoveToTarget follows, and what the combat controls aim at.
    engine::Ref<engine::Transform> target;

    // Raised once when a move arrives, and once when it turns out unreachable.
    engine::UiEvent<> onArrived;
    engine::UiEvent<> onUnreachable;

    // Starts a move; false (and Unreachable) when there is no mesh near the point. A dead
    // character is refused.
    bool MoveTo(engine::Vec3 point, AIMovementSpeed speed = AIMovementSpeed::Walking);
    // Follows `target` wherever it goes; false when there is none or it cannot be reached.
    bool MoveToTarget(AIMovementSpeed speed = AIMovementSpeed::Walking);
    // Drops the move and brakes to a halt.
    void Stop();
    void RemoveCurrentTarget();

    AIMoveState state() const { return state_; }
    AIMovementSpeed movementSpeed() const { return speed_; }
    float SpeedOf(AIMovementSpeed speed) const;
    engine::Vec3 destination() const { return destination_; }
    bool dead() const;

    // Patrol: walks the area's points in their order (or at random), waiting at each.
    void SetWaypointArea(WaypointArea* area) override;
    WaypointArea* waypointArea() const override;
    int currentWaypoint() const { return waypoint_; }

  protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

  private:
    bool Request(engine::Vec3 point);
    void Settle(AIMoveState state);
    void Refuse();
    void Patrol();

    AIMoveState state_ = AIMoveState::Idle;
    AIMovementSpeed speed_ = AIMovementSpeed::Idle;
    engine::Vec3 destination_{0.0f};
    bool following_ = false;
    engine::Ref<WaypointArea> area_;
    int waypoint_ = -1;
    float waited_ = 0.0f;
    int pendingFrames_ = 0;
    bool partialChecked_ = false;
};

// Points a patrol walks: the area's child objects, in their order. The markers are not
// drawn: a renderer on them is switched off when the area wakes.
class WaypointArea : public engine::Behaviour {
  public:
    bool randomOrder = false;

    int count() const;
    engine::Vec3 point(int index) const;
    // The index after `index` (the first for -1), in order or drawn at random.
    int Next(int index) const;

  protected:
    void Awake() override;
};

}  // namespace kit
