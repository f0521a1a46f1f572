#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace engine {
class Collider;
class BoxCollider;
}  // namespace engine

namespace kit {

class TrafficCar;

// The traffic car's eyes: each physics step it probes from the front bumper along the route
// ahead (a ray fattened to the car's half width, PhysicsWorld::ProbeCast) and, when something is
// there (a car, the player, a pedestrian, a wall), caps the car's speed so that it stops `stopGap`
// metres short of it, or follows it at its pace. When the way clears the cap goes and the car
// drives on.
class TrafficAI : public engine::Behaviour {
  public:
    float sensorRadius = 0.8f;         // metres; about the car's half width
    float sensorHeight = 0.9f;         // metres above the car's origin (its wheels' ground)
    float minLookDistance = 10.0f;     // metres beyond the bumper, more with speed
    float stopGap = 3.0f;              // metres left to what is ahead
    float brakingDeceleration = 4.5f;  // m/s^2 it plans a stop with
    uint32_t obstacleLayers = engine::PhysicsWorld::kDefaultRaycastLayers;
    // Metres from the car's origin to its front bumper; 0 measures it from the car's colliders.
    float frontOffset = 0.0f;
    // A car no camera sees, farther than this from every camera, looks ahead only every
    // farLookEvery steps and keeps the cap it last set in between: nobody watches it, and the
    // city's far traffic costs a fraction. 1 looks every step.
    float farDistance = 60.0f;
    int farLookEvery = 4;

    bool blocked() const { return blocked_; }
    // Metres from the bumper to what it sees, infinite when the way is clear.
    float obstacleDistance() const { return distance_; }
    engine::Collider* obstacle() const { return obstacle_.Get(); }

  protected:
    void Awake() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    void MeasureFront();
    bool Unwatched() const;  // out of every camera's view and beyond farDistance of them
    bool Sweep(engine::Vec3 from, engine::Vec3 to, float& distance, engine::Vec3& velocity);

    engine::Ref<TrafficCar> car_;
    engine::Ref<engine::Collider> obstacle_;
    bool blocked_ = false;
    float distance_ = engine::math::kInfinity;
    bool measured_ = false;
    int restSteps_ = 0;                        // steps left before a far car looks again
    std::vector<engine::Vec3> route_;          // reused each step
    std::vector<engine::BoxCollider*> boxes_;  // the body's boxes, for measuring the front
};

}  // namespace kit
