#include "kit/traffic/TrafficSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/car/CarWheel.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

namespace {

// The box a car takes, whichever way it faces, for the view test.
const Vec3 kCarBox(5.0f, 3.0f, 5.0f);
// The spot itself must be free of anything solid, static things too (a skip, a wall); it is
// tested above the road so the road itself does not count.
constexpr float kSpotHeight = 1.3f;
constexpr float kSpotRadius = 1.1f;
// A car this far over (its up axis this low) is lying on its side or roof.
constexpr float kOverturned = 0.3f;
// Tries at finding a spot, per car wanted.
constexpr int kTriesPerSpawn = 8;

float FlatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

// Nearest ground-plane distance from `point` to the lane's centre line.
float FlatDistanceToLane(const TrafficLane& lane, Vec3 point) {
    Vec3 along = lane.end - lane.start;
    along.y = 0.0f;
    Vec3 rel = point - lane.start;
    rel.y = 0.0f;
    const float length2 = glm::dot(along, along);
    const float t = length2 > 0.0f ? math::Clamp01(glm::dot(rel, along) / length2) : 0.0f;
    return glm::length(rel - along * t);
}

}  // namespace

void TrafficSpawner::Awake() {
    group_ = engine().CreateGameObject("TrafficCars");
}

void TrafficSpawner::Start() {
    Refresh();
    timer_ = checkInterval;
}

void TrafficSpawner::OnDestroy() {
    if (GameObject* group = group_.Get())
        engine().Destroy(group);
}

void TrafficSpawner::Update() {
    timer_ -= time().deltaTime;
    GameObject* group = group_.Get();
    const bool shown = group && group->activeSelf();
    if (timer_ <= 0.0f) {
        timer_ = checkInterval;
        owed_ = 0;
        if (shown) {
            std::erase_if(cars_, [](const Pooled& p) { return !p.root || !p.car; });
            Recycle();
            Owe();
        }
    }
    if (shown && owed_ > 0)
        Spawn(std::min(owed_, std::max(1, spawnsPerFrame)));
}

Vec3 TrafficSpawner::Centre() const {
    const engine::Transform* a = anchor.Get();
    return (a ? *a : transform()).position();
}

int TrafficSpawner::activeCars() const {
    int count = 0;
    for (const Pooled& p : cars_)
        if (GameObject* root = p.root.Get())
            if (TrafficCar* car = p.car.Get(); car && root->activeSelf() && car->enabled())
                ++count;
    return count;
}

std::vector<TrafficCar*> TrafficSpawner::ActiveCars() const {
    std::vector<TrafficCar*> live;
    CollectActive(live);
    return live;
}

void TrafficSpawner::CollectActive(std::vector<TrafficCar*>& out) const {
    out.clear();
    for (const Pooled& p : cars_)
        if (GameObject* root = p.root.Get())
            if (TrafficCar* car = p.car.Get(); car && root->activeSelf() && car->enabled())
                out.push_back(car);
}

void TrafficSpawner::Refresh() {
    GameObject* group = group_.Get();
    if (!group || !group->activeSelf())
        return;
    std::erase_if(cars_, [](const Pooled& p) { return !p.root || !p.car; });
    Recycle();
    Owe();
    Spawn(spawnsPerCheck);
}

void TrafficSpawner::Owe() {
    owed_ = spawnsPerCheck;
    triesLeft_ = spawnsPerCheck * kTriesPerSpawn;
}

void TrafficSpawner::Clear() {
    for (TrafficCar* car : ActiveCars())
        car->gameObject().SetActive(false);
}

bool TrafficSpawner::InView(Vec3 point) const {
    const engine::Bounds box(point + math::kUp * (kCarBox.y * 0.5f), kCarBox);
    if (engine::Camera* given = camera.Get(); given && given->isActiveAndEnabled())
        return given->Sees(box, 0);
    bool seen = false;
    engine::GraphicsWorld::Of(engine()).ForEachCamera(
        [&](engine::Camera& any) { seen = seen || any.Sees(box, 0); });
    return seen;
}

bool TrafficSpawner::Free(Vec3 point) const {
    auto& world = engine::PhysicsWorld::Of(engine());
    const Vec3 spot = point + math::kUp * kSpotHeight;
    const auto ignore = engine::QueryTriggerInteraction::Ignore;
    if (world.CheckSphere(spot, kSpotRadius, engine::PhysicsWorld::kAllLayers, ignore))
        return false;
    return !world.BodyWithin(spot, clearance, engine::PhysicsWorld::kAllLayers, ignore);
}

void TrafficSpawner::Recycle() {
    const Vec3 centre = Centre();
    CollectActive(activeList_);
    int surplus = int(activeList_.size()) - maxCars;
    for (TrafficCar* car : activeList_) {
        const engine::Transform& t = car->transform();
        const bool far = FlatDistance(t.position(), centre) > despawnRadius;
        const bool overturned = t.up().y < kOverturned;
        if ((far || overturned || surplus > 0) && !InView(t.position())) {
            car->gameObject().SetActive(false);
            --surplus;
        }
    }
}

void TrafficSpawner::Spawn(int budget) {
    int active = activeCars();
    if (!network || active >= maxCars) {
        owed_ = 0;
        return;
    }
    const Vec3 centre = Centre();
    std::vector<int>& lanes = lanes_;
    lanes.clear();
    for (int i = 0; i < network->laneCount(); ++i) {
        const TrafficLane& lane = network->lane(i);
        if (FlatDistanceToLane(lane, centre) <= spawnRadius &&
            std::max(FlatDistance(lane.start, centre), FlatDistance(lane.end, centre)) >=
                minSpawnDistance)
            lanes.push_back(i);
    }
    if (lanes.empty()) {
        owed_ = 0;
        return;
    }
    int spawned = 0;
    for (; triesLeft_ > 0 && spawned < budget && active < maxCars; --triesLeft_) {
        const int index = lanes[size_t(engine::Random::Range(0, int(lanes.size())))];
        const TrafficLane& lane = network->lane(index);
        // Not right at either end, where the car would start inside the junction.
        const float margin = std::min(3.0f, lane.length * 0.5f);
        const float along = engine::Random::Range(margin, lane.length - margin);
        const Vec3 point = lane.PointAt(along);
        const float distance = FlatDistance(point, centre);
        if (distance < minSpawnDistance || distance > spawnRadius || InView(point) || !Free(point))
            continue;
        if (!SpawnAt(index, along)) {
            owed_ = 0;
            return;
        }
        ++spawned;
        ++active;
    }
    owed_ = triesLeft_ > 0 && active < maxCars ? std::max(0, owed_ - spawned) : 0;
}

bool TrafficSpawner::SpawnAt(int lane, float distance) {
    const TrafficLane& l = network->lane(lane);
    const Vec3 position = l.PointAt(distance) + math::kUp * 0.05f;
    const engine::Quat rotation = math::LookRotation(l.direction);

    GameObject* root = nullptr;
    TrafficCar* car = nullptr;
    int takenOver = 0;
    for (const Pooled& p : cars_) {
        if (!p.car->enabled())
            ++takenOver;
        else if (!root && !p.root->activeSelf()) {
            root = p.root.Get();
            car = p.car.Get();
        }
    }
    if (root) {
        root->transform().SetPositionAndRotation(position, rotation);
        root->SetActive(true);
        if (auto* body = root->GetComponent<engine::Rigidbody>()) {
            body->SetPosition(position);
            body->SetRotation(rotation);
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
    } else {
        if (int(cars_.size()) - takenOver >= maxCars)
            return false;
        root = Build(position, rotation);
        if (!root)
            return false;
        car = root->GetComponent<TrafficCar>();
    }
    car->cruiseSpeed = engine::Random::Range(minCruiseSpeed, maxCruiseSpeed);
    car->PlaceOnLane(lane, distance);
    return true;
}

GameObject* TrafficSpawner::Build(Vec3 position, engine::Quat rotation) {
    engine::Transform* parent = &group_->transform();
    GameObject* root = nullptr;
    if (!prefabs.empty()) {
        const auto& prefab = prefabs[size_t(engine::Random::Range(0, int(prefabs.size())))];
        root = engine().Instantiate(prefab, position, rotation, parent);
    } else {
        const CarBlueprint blueprint =
            blueprints.empty()
                ? CarBlueprint{}
                : blueprints[size_t(engine::Random::Range(0, int(blueprints.size())))];
        root = CreateCar(engine(), blueprint, position, rotation, parent);
    }
    if (!root->GetComponent<CarController>()) {
        engine::log::Error("Traffic car '{}' has no CarController on its root; not used",
                           root->name());
        engine().Destroy(root);
        return nullptr;
    }
    if (auto* chassis = root->GetComponentInChildren<CarChassis>())
        chassis->SetEnabled(false);
    // The skid marks are looked up once for the whole traffic and handed to every car's wheels,
    // so no wheel walks the scene on its first skid.
    if (!skidMarksSearched_) {
        skidMarks_ = engine().FindObjectOfType<CarSkidMarks>();
        skidMarksSearched_ = true;
    }
    if (CarSkidMarks* marks = skidMarks_.Get())
        for (CarWheel* wheel : root->GetComponentsInChildren<CarWheel>(true))
            if (!wheel->skidMarks)
                wheel->skidMarks = marks;
    root->SetTag(carTag);
    for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>())
        if (!c->isTrigger())
            c->gameObject().SetTag(carTag);
    auto* car = root->GetComponent<TrafficCar>();
    if (!car)
        car = root->AddComponent<TrafficCar>();
    car->network = network;
    if (!root->GetComponent<TrafficAI>())
        root->AddComponent<TrafficAI>();
    if (!root->GetComponent<AntiRoll>())
        root->AddComponent<AntiRoll>();
    cars_.push_back({root, car});
    if (onCarBuilt)
        onCarBuilt(*root);
    return root;
}

}  // namespace kit
