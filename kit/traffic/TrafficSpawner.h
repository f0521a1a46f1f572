#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Types.h"
#include "kit/car/CarFactory.h"
#include "kit/spawning/PooledSpawner.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

class CarSkidMarks;
class LanePlacement;
class TrafficCar;
class TrafficNetwork;

// Keeps the city's traffic alive around an anchor (the object it sits on, which the game moves
// with the camera): up to maxCars traffic cars within spawnRadius of it, on the spawning kit's
// pool with the lanes as its placement. New cars appear on lanes between minSpawnDistance and
// spawnRadius, on a free stretch and out of view; cars farther than despawnRadius (or lying on
// their roof, or stuck standing for stuckRecycleAfter) go back to the pool once out of view.
// Distances are measured on the ground plane.
// Every car lives under one group object, which the game hides and shows; while it is hidden
// the spawner waits.
//
// Cars are built from `prefabs` when any are given, otherwise from `blueprints` (CreateCar),
// picked at random, and get a TrafficCar, TrafficAI and AntiRoll when they lack them; with
// neither, the spawner refuses to start (an error line) and spawns nothing. Their chassis
// component is switched off: its bars and downforce are for the player's driving, and AntiRoll
// holds a traffic car level. A car the player takes over (its TrafficCar disabled) is no longer
// traffic. All dice go through engine::Random.
class TrafficSpawner : public engine::Behaviour {
  public:
    std::shared_ptr<const TrafficNetwork> network;
    std::vector<CarBlueprint> blueprints;
    std::vector<engine::Prefab> prefabs;
    int maxCars = 20;
    float spawnRadius = 120.0f;
    float minSpawnDistance = 50.0f;
    float despawnRadius = 150.0f;
    // Cars appear and disappear out of this camera's view; without one, out of the view of
    // every active camera.
    engine::Ref<engine::Camera> camera;
    // The placement the traffic gathers around; empty: this object.
    engine::Ref<engine::Transform> anchor;
    float checkInterval = 0.25f;  // game seconds between looks at the traffic
    int spawnsPerCheck = 4;       // cars a look may add...
    // ...at most this many a frame (a car built or woken costs a frame a good share of its
    // time); the rest of the look's cars follow in the next frames. Refresh is not held back.
    int spawnsPerFrame = 4;
    float clearance = 7.0f;  // metres free of other bodies around a new car
    // A car that has stood this many game seconds (stuck behind something that never moves,
    // a wreck, a parked car) goes back to the pool once out of view.
    float stuckRecycleAfter = 30.0f;
    float minCruiseSpeed = 35.0f;  // km/h, drawn per car
    float maxCruiseSpeed = 50.0f;
    // Given to each car's root and every object carrying one of its solid colliders.
    std::string carTag = "TrafficCar";
    // Called once for every car built, after its traffic components are in place.
    std::function<void(engine::GameObject&)> onCarBuilt;
    // Builds the whole pool (maxCars, kept off the road) when the spawner wakes, i.e. inside the
    // scene load when it is set in the scene's build, so play never builds a car.
    bool prewarm = false;

    engine::GameObject* carGroup() const { return group_.Get(); }
    // Cars on the road now (a car the player has taken over is not traffic).
    int activeCars() const;
    std::vector<TrafficCar*> ActiveCars() const;
    // Cars built so far, on the road or waiting in the pool.
    int pooledCars() const;
    // Looks at the traffic now instead of at the next check.
    void Refresh();
    // Sends every traffic car back to the pool.
    void Clear();
    // Builds cars off the road until the pool holds maxCars; the number built (none, with an
    // error line, when there is nothing to build them from).
    int Prewarm();

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Vec3 Centre() const;
    bool Shown() const;
    void Configure();
    bool MakeTemplates();
    void Look();
    engine::Behaviour* Prepare(engine::GameObject& root, bool& refused);

    engine::Ref<engine::GameObject> group_;
    std::unique_ptr<PooledSpawner> pool_;
    std::shared_ptr<LanePlacement> lanes_;
    float timer_ = 0.0f;
    mutable std::vector<PooledSpawner::Member*> activeList_;
    engine::Ref<CarSkidMarks> skidMarks_;  // handed to the wheels of every car built
    bool skidMarksSearched_ = false;
};

}  // namespace kit
