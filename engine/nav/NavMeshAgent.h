#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavPath.h"

struct dtCrowdAgent;

namespace engine {

// A walker steered over the navigation mesh by the crowd of the engine's NavSystem. Once a
// frame, after LateUpdate, the crowd moves it toward its destination, keeping clear of other
// agents, and it moves and turns its object (unless told not to).
class NavMeshAgent : public Behaviour {
  public:
    float speed = 3.5f;             // m/s
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.0f;  // stops this close to the destination
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's pivot sits this far above the mesh
    int areaMask = NavAreas::kAllAreas;
    bool updatePosition = true;  // the crowd moves the object
    bool updateRotation = true;  // the crowd turns the object toward where it walks
    bool isStopped = false;      // keeps the path but brakes to a halt

    // Asks for a path to the mesh point nearest `target`. False when the agent is not on a
    // mesh (the destination is kept and asked for once it is placed) or nothing is near the
    // target.
    bool SetDestination(Vec3 target);
    // The destination asked for, or the agent's position when there is none.
    Vec3 destination() const;
    void ResetPath();
    // Moves the agent to the mesh point at `position` and drops its path. False when there is
    // no mesh there.
    bool Warp(Vec3 position);

    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    bool hasPath() const;
    bool pathPending() const;
    NavPathStatus pathStatus() const;
    // Along the path to its end; infinite while the path is pending, 0 without a path.
    float remainingDistance() const;
    // The same as the crowd last saw it, without a path query: along the next corners to the
    // end once the end is among them, infinite before (far off, or no path).
    float nearEndDistance() const { return endDistance_; }
    Vec3 velocity() const;
    // Where steering and avoidance want to go this frame.
    Vec3 desiredVelocity() const;
    // The simulated position (the pivot), which the object follows when updatePosition is set.
    Vec3 nextPosition() const;
    // The next corner the agent heads for.
    Vec3 steeringTarget() const;
    // The current path's corners from the agent's position to the path's end.
    NavPath path() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class NavSystem;
    const dtCrowdAgent* crowdAgent() const;

    int crowdIndex_ = -1;
    bool wantsTarget_ = false;  // a destination is asked for
    bool targetFound_ = false;  // and lies on the mesh
    bool arrived_ = false;      // within the stopping distance of it
    bool warnedOffMesh_ = false;
    float endDistance_ = 1e30f;  // along the corners to the path's end, once the end is in view
    Vec3 destination_{0.0f};
    Vec3 lastPosition_{0.0f};  // the pivot as the crowd last left it (or last tried to place it)
};

}  // namespace engine
