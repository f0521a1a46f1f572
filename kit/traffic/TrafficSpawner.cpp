#include "kit/traffic/TrafficSpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/car/CarWheel.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/LanePlacement.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"

namespace kit {

using engine::GameObject;
using engine::Vec3;

namespace {

// Car-sized checks: the box a car takes, whichever way it faces, for the view test, and the
// probe over the road that must find nothing solid (a skip, a wall).
const Vec3 kCarBox(5.0f, 3.0f, 5.0f);
constexpr float kSpotHeight = 1.3f;
constexpr float kSpotRadius = 1.1f;
// A new car is put this far above the lane, so its wheels settle onto the road.
constexpr float kSpawnHeight = 0.05f;
// A car this far over (its up axis this low) is lying on its side or roof.
constexpr float kOverturned = 0.3f;
// Tries at finding a spot, per car wanted.
constexpr int kTriesPerSpawn = 8;

}  // namespace

void TrafficSpawner::Awake() {
    group_ = engine().CreateGameObject("TrafficCars");
    pool_ = std::make_unique<PooledSpawner>(engine(), "traffic on '" + gameObject().name() + "'");
    lanes_ = std::make_shared<LanePlacement>();
    pool_->placement = lanes_;
    pool_->parent = &group_->transform();
    pool_->triesPerSpawn = kTriesPerSpawn;
    pool_->viewBox = kCarBox;
    pool_->probeHeight = kSpotHeight;
    pool_->probeRadius = kSpotRadius;
    pool_->spawnHeight = kSpawnHeight;
    pool_->prepare = [this](GameObject& root, bool& refused) { return Prepare(root, refused); };
    pool_->onBuilt = [this](GameObject& root) {
        if (onCarBuilt)
            onCarBuilt(root);
    };
    pool_->onPlaced = [this](GameObject&, engine::Behaviour* driver, const SpawnSpot& spot) {
        auto* car = static_cast<TrafficCar*>(driver);
        car->cruiseSpeed = engine::Random::Range(minCruiseSpeed, maxCruiseSpeed);
        car->PlaceOnLane(spot.index, spot.along);
    };
    pool_->mustRecycle = [this](const GameObject& root) {
        if (root.transform().up().y < kOverturned)
            return true;
        const auto* car = root.GetComponent<TrafficCar>();
        return car && car->standingTime() > stuckRecycleAfter;
    };
    if (prewarm)
        Prewarm();
}

// Prefabs when there are any, else blueprints: the cars' templates, fixed from here on.
bool TrafficSpawner::MakeTemplates() {
    if (pool_->valid())
        return true;
    std::vector<SpawnTemplate> templates;
    for (const engine::Prefab& prefab : prefabs)
        templates.push_back(SpawnTemplate::FromPrefab(prefab));
    if (templates.empty())
        for (const CarBlueprint& blueprint : blueprints)
            templates.push_back(
                {blueprint.name, [blueprint](engine::Engine& e, Vec3 position,
                                             engine::Quat rotation, engine::Transform* parent) {
                     return CreateCar(e, blueprint, position, rotation, parent);
                 }});
    pool_->templates = std::move(templates);
    return pool_->Validate();
}

int TrafficSpawner::Prewarm() {
    if (!MakeTemplates())
        return 0;
    Configure();
    return pool_->Prewarm(maxCars);
}

void TrafficSpawner::Start() {
    if (!MakeTemplates())
        return;
    // The first look's cars come at the frame budget too: the first frame of a scene already
    // pays for every Start in it.
    if (Shown()) {
        Configure();
        Look();
    }
    timer_ = checkInterval;
}

void TrafficSpawner::OnDestroy() {
    if (GameObject* group = group_.Get())
        engine().Destroy(group);
}

// The fields may change between frames (a test, the program's settings); the pool reads them.
void TrafficSpawner::Configure() {
    lanes_->network = network;
    pool_->maxActive = maxCars;
    pool_->minSpawnDistance = minSpawnDistance;
    pool_->spawnRadius = spawnRadius;
    pool_->despawnRadius = despawnRadius;
    pool_->camera = camera;
    pool_->spawnsPerFrame = spawnsPerFrame;
    pool_->clearance = clearance;
}

bool TrafficSpawner::Shown() const {
    const GameObject* group = group_.Get();
    return group && group->activeSelf();
}

void TrafficSpawner::Update() {
    if (!pool_->valid())
        return;
    Configure();
    timer_ -= time().deltaTime;
    const bool shown = Shown();
    if (timer_ <= 0.0f) {
        timer_ = checkInterval;
        pool_->CancelWanted();
        if (shown)
            Look();
    }
    if (shown)
        pool_->SpawnDue(Centre());
}

void TrafficSpawner::Look() {
    pool_->Prune();
    pool_->Recycle(Centre());
    pool_->Want(spawnsPerCheck);
}

Vec3 TrafficSpawner::Centre() const {
    const engine::Transform* a = anchor.Get();
    return (a ? *a : transform()).position();
}

int TrafficSpawner::activeCars() const {
    return pool_ ? pool_->activeCount() : 0;
}

int TrafficSpawner::pooledCars() const {
    return pool_ ? pool_->pooledCount() : 0;
}

std::vector<TrafficCar*> TrafficSpawner::ActiveCars() const {
    std::vector<TrafficCar*> live;
    if (!pool_)
        return live;
    pool_->CollectActive(activeList_);
    for (PooledSpawner::Member* m : activeList_)
        live.push_back(static_cast<TrafficCar*>(m->driver.Get()));
    return live;
}

void TrafficSpawner::Refresh() {
    if (!Shown() || !pool_->valid())
        return;
    Configure();
    Look();
    pool_->Spawn(Centre(), spawnsPerCheck);
}

void TrafficSpawner::Clear() {
    if (pool_)
        pool_->Clear();
}

engine::Behaviour* TrafficSpawner::Prepare(GameObject& root, bool& refused) {
    if (!root.GetComponent<CarController>()) {
        engine::log::Error("Traffic car '{}' has no CarController on its root; not used",
                           root.name());
        refused = true;
        return nullptr;
    }
    if (auto* chassis = root.GetComponentInChildren<CarChassis>())
        chassis->SetEnabled(false);
    // The skid marks are looked up once for the whole traffic and handed to every car's wheels,
    // so no wheel walks the scene on its first skid.
    if (!skidMarksSearched_) {
        // Inactive ones too: a prewarm runs while the scene is still waking.
        skidMarks_ = engine().FindObjectOfType<CarSkidMarks>(true);
        skidMarksSearched_ = true;
    }
    if (CarSkidMarks* marks = skidMarks_.Get())
        for (CarWheel* wheel : root.GetComponentsInChildren<CarWheel>(true))
            if (!wheel->skidMarks)
                wheel->skidMarks = marks;
    root.SetTag(carTag);
    for (engine::Collider* c : root.GetComponentsInChildren<engine::Collider>())
        if (!c->isTrigger())
            c->gameObject().SetTag(carTag);
    auto* car = root.GetComponent<TrafficCar>();
    if (!car)
        car = root.AddComponent<TrafficCar>();
    car->network = network;
    if (!root.GetComponent<TrafficAI>())
        root.AddComponent<TrafficAI>();
    if (!root.GetComponent<AntiRoll>())
        root.AddComponent<AntiRoll>();
    return car;
}

}  // namespace kit
