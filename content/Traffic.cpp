/*
 * Turns a city layout into moving traffic: a lane network, a spawner set up on the anchor's
 * object, and one hand-built taxi that can change between a traffic look and a drivable one.
 * BuildTraffic makes the network first, because the spawner and the taxi both hold the same shared
 * pointer to it, as does the returned struct. The car count lives in a file-level variable that is
 * copied into the spawner, so SetTrafficCarCount has to run before BuildTraffic to have an effect.
 */
#include "content/Traffic.h"

#include "content/Models.h"

#include "content/ContentData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/GameSounds.h"
#include "game/gameplay/Maps.h"
#include "game/vehicles/CarDestroyManager.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/ChangeWheelTrafficToPlayer.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"
#include "kit/traffic/TrafficSpawner.h"
#include "kit/weapons/Damage.h"

#include <algorithm>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// Stays within 0 to kMostTrafficCars, since the clamping setter is the one place that writes it.
int gTrafficCars = kDefaultTrafficCars;

// The name is also the key that CarStyleFor picks the model by, so it has to be in the blueprint
// before DressCar runs, and renaming a look can change its shape.
kit::CarBlueprint Look(std::string name, Color color, Vec3 body = Vec3(1.8f, 0.7f, 4.3f)) {
    kit::CarBlueprint bp;
    bp.name = std::move(name);
    bp.color = color;
    bp.bodySize = body;
    GiveCarSounds(bp);
    DressCar(bp, CarStyleFor(bp.name));
    return bp;
}

std::shared_ptr<Material> Paint(const char* name, Color color) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    return m;
}

// A burnt-out shell where a destroyed car stood.
Prefab WreckPrefab() {
    // One material shared by the wrecks: changing its colour on one would change them all.
    static const auto kBurnt = Paint("Wreck", Color(0.09f, 0.08f, 0.07f, 1.0f));
    return Prefab{"Wreck", [](GameObject& root) {
                      Engine& e = root.engine();
                      GameObject* shell =
                          CreatePrimitive(e, PrimitiveType::Cube, &root.transform(), kBurnt);
                      shell->SetName("Shell");
                      // With a height of 0.9 the shell spans 0.10 to 1.00 above the root.
                      shell->transform().SetLocalPosition(Vec3(0.0f, 0.55f, 0.0f));
                      shell->transform().SetLocalScale(Vec3(1.8f, 0.9f, 4.2f));
                      root.AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 1.1f, 4.2f));
                      // Gone after a while, so wrecks do not pile up in the streets.
                      e.Destroy(&root, 60.0f);
                  }};
}

// Knocks and rockets wear a traffic car down to its wreck.
void MakeDestroyable(GameObject& car) {
    auto* hp = car.AddComponent<Car_DestroyManager>();
    hp->TotalHp = 100.0f;
    hp->InstialteCar = WreckPrefab();
    // An existing Damage is reused, so hits and the death listener meet on the same component.
    auto* damage = car.GetComponent<kit::Damage>();
    if (!damage)
        damage = car.AddComponent<kit::Damage>();
    damage->onDeath.AddListener(
        [ref = Ref<Car_DestroyManager>(hp)] {
            if (ref)
                ref->Death();
        },
        hp);
}

std::shared_ptr<kit::TrafficNetwork> BuildNetwork(const CityLayout& city) {
    auto network = std::make_shared<kit::TrafficNetwork>();
    for (const LaneSegment& lane : city.lanes)
        network->AddLane(lane.start, lane.end, kit::TrafficNetwork::kDefaultLaneWidth,
                         lane.fromNode, lane.toNode);
    // Joins lanes by the node ids passed to AddLane, so it has to follow the loop that adds them.
    network->LinkByNodes();
    // Cars stop short of the crossings for the people on them (kit::TrafficPedestrians).
    for (const CityCrossing& c : city.crossings)
        network->AddCrossing({c.centre, c.along, c.depth * 0.5f, c.width * 0.5f});
    // Crossings are stored as half extents: one 4 deep and 10 wide goes in as 2 and 5.
    return network;
}

// Returns null when the network has no lane near the start. The car is assembled while inactive
// and woken at the end, so its added components first run with their fields filled in.
GameObject* BuildTakeoverCar(Engine& engine, const std::shared_ptr<kit::TrafficNetwork>& network,
                             const CityLayout& city) {
    // A lane a little way down the road from the start, running away from the player.
    const Vec3 from = city.playerStart.position;
    // The 40 is along world Z, whatever way the start faces: a start at (10, 0, 5) searches around
    // (10, 0, 45).
    kit::TrafficLanePoint at = network->Nearest(from + Vec3(0.0f, 0.0f, 40.0f));
    if (at.lane < 0)
        return nullptr;
    const kit::TrafficLane& lane = network->lane(at.lane);
    const kit::CarBlueprint bp = Look("TrafficTaxi", Color(0.95f, 0.75f, 0.05f, 1.0f));
    GameObject* car = kit::CreateCar(engine, bp, at.point, math::LookRotation(lane.direction));
    car->SetActive(false);
    car->SetTag("TrafficCar");

    // The traffic look: a roof sign and one simple box collider; the drivable look: racing
    // stripes and the car's own colliders and a spoiler.
    auto* swap = car->AddComponent<ChangeWheelTrafficToPlayer>();
    GameObject* trafficBody = engine.CreateGameObject("TrafficCarBody", &car->transform());
    GameObject* sign = CreatePrimitive(engine, PrimitiveType::Cube, &trafficBody->transform(),
                                       Paint("TaxiSign", Color(1.0f, 1.0f, 0.85f, 1.0f)));
    // For the 0.7 high body the roof is at 0.32 + 1.225 = 1.545; the sign's centre at 1.665, less
    // half its height, leaves a 1 cm gap above it.
    sign->transform().SetLocalPosition(Vec3(0.0f, 0.32f + bp.bodySize.y * 1.75f + 0.12f, -0.2f));
    sign->transform().SetLocalScale(Vec3(0.7f, 0.22f, 0.3f));
    GameObject* trafficCollider = engine.CreateGameObject("TrafficCarCollider", &car->transform());
    trafficCollider->SetTag("TrafficCar");
    // Centred at 1.02 and 1.4 high, the box runs from the body's underside at 0.32 to 1.72, which
    // takes in the cabin.
    trafficCollider->transform().SetLocalPosition(Vec3(0.0f, 0.32f + bp.bodySize.y, 0.0f));
    trafficCollider->AddComponent<BoxCollider>()->SetSize(
        Vec3(bp.bodySize.x, bp.bodySize.y * 2.0f, bp.bodySize.z));
    GameObject* playerBody = engine.CreateGameObject("PlayerCarBody", &car->transform());
    GameObject* stripe = CreatePrimitive(engine, PrimitiveType::Cube, &playerBody->transform(),
                                         Paint("RaceStripe", Color(0.05f, 0.05f, 0.05f, 1.0f)));
    stripe->transform().SetLocalPosition(Vec3(0.0f, 0.32f + bp.bodySize.y + 0.01f, 0.0f));
    // Slightly longer than the body, so the end faces do not coincide and flicker.
    stripe->transform().SetLocalScale(Vec3(0.4f, 0.02f, bp.bodySize.z * 1.001f));
    GameObject* spoiler = engine.CreateGameObject("PlayerCarWheel", &car->transform());
    GameObject* wing = CreatePrimitive(engine, PrimitiveType::Cube, &spoiler->transform(),
                                       Paint("Spoiler", Color(0.1f, 0.1f, 0.1f, 1.0f)));
    wing->transform().SetLocalPosition(
        Vec3(0.0f, 0.32f + bp.bodySize.y + 0.25f, -bp.bodySize.z * 0.5f + 0.15f));
    wing->transform().SetLocalScale(Vec3(bp.bodySize.x * 0.9f, 0.05f, 0.35f));
    swap->TrafficCarCollider = trafficCollider;
    swap->TrafficCarBody = trafficBody;
    swap->PlayerCarBody = playerBody;
    swap->PlayerCarWheel = spoiler;
    auto* controller = car->GetComponent<kit::CarController>();
    // Without a chassis component PlayerCarCollider stays unset, and the swap has only the other
    // four parts' worth of fields assigned above.
    if (controller->chassis)
        if (auto* chassis = controller->chassis->GetComponent<kit::CarChassis>()) {
            swap->PlayerCarCollider = chassis->colliderParent;
            chassis->SetEnabled(false);  // the anti-roll bars hold a traffic car level
        }

    auto* traffic = car->AddComponent<kit::TrafficCar>();
    traffic->network = network;
    traffic->cruiseSpeed = 30.0f;
    car->AddComponent<kit::TrafficAI>();
    car->AddComponent<kit::AntiRoll>();

    // Entered like any car, from the trigger around it.
    const Vec3 footprint(bp.bodySize.x + 3.0f, 2.2f, bp.bodySize.z + 2.0f);
    GameObject* trigger = engine.CreateGameObject("CarEnterTrigger", &car->transform());
    // For the 1.8 by 4.3 body the trigger is 4.8 by 6.3, reaching 1.5 past each side and 1 past
    // each end. Its centre at 1.4 puts the bottom at 0.3, clear of the road.
    trigger->transform().SetLocalPosition(Vec3(0.0f, 0.3f + footprint.y * 0.5f, 0.0f));
    auto* box = trigger->AddComponent<BoxCollider>();
    box->SetSize(footprint);
    box->SetTrigger(true);
    // ChangeTag applies its tag on being enabled, so the tag is set while the object is off;
    // otherwise the default would be applied first.
    trigger->SetActive(false);
    trigger->AddComponent<ChangeTag>()->Tag = "TPSTrigger";
    trigger->SetActive(true);
    GameObject* exit = engine.CreateGameObject("TpsPosition", &car->transform());
    // Half the width plus 1.2 gives x = -2.1, on the car's left and outside its body.
    exit->transform().SetLocalPosition(Vec3(-(bp.bodySize.x * 0.5f + 1.2f), 0.1f, 0.3f));
    auto* marker = car->AddComponent<kit::MinimapItem>();
    car->AddComponent<ActivateMiniMapitem>()->DistanceToHide = Content().maps.markerDistanceToHide;
    marker->icon = "car";
    marker->color = bp.color;
    marker->rotateWithObject = true;
    car->AddComponent<kit::Damage>();

    // Added after the entry trigger exists, because it looks that up for itself.
    auto* properties = car->AddComponent<VehicleProperties>();
    properties->CurrentcarName = CarNames::T_Car1;
    properties->TpsPosition = &exit->transform();
    properties->NotShowAdForSit = true;
    // Needs the swap's parts assigned above, and comes before activation so the car wakes already
    // switched to traffic.
    swap->ChangeToAI();
    car->SetActive(true);
    // Uses the same Nearest result that positioned the car, so its lane progress agrees with where
    // it stands.
    traffic->PlaceOnLane(at.lane, at.distance);
    return car;
}

}  // namespace

void SetTrafficCarCount(int cars) {
    // For example -5 becomes 0 and 1000 becomes 400. Spawners already built keep their old limit.
    gTrafficCars = std::clamp(cars, 0, kMostTrafficCars);
}

int TrafficCarCount() {
    return gTrafficCars;
}

CityTraffic BuildTraffic(Engine& engine, const CityLayout& city, Transform& anchor) {
    CityTraffic built;
    built.network = BuildNetwork(city);
    auto* spawner = anchor.gameObject().AddComponent<kit::TrafficSpawner>();
    spawner->network = built.network;
    spawner->maxCars = gTrafficCars;
    // A car built or taken from the pool costs a good share of a frame: one a frame, so a
    // look that wants several never makes a long frame.
    spawner->spawnsPerFrame = 1;
    // Looks without a size take the default 1.8 by 0.7 by 4.3 body. The taxi is not among them, so
    // the pool does not produce a second one.
    spawner->blueprints = {
        Look("TrafficSedan", Color(0.75f, 0.75f, 0.78f, 1.0f)),
        Look("TrafficHatch", Color(0.2f, 0.45f, 0.25f, 1.0f), Vec3(1.7f, 0.7f, 3.8f)),
        Look("TrafficVan", Color(0.9f, 0.9f, 0.9f, 1.0f), Vec3(2.0f, 1.1f, 5.0f)),
        Look("TrafficCoupe", Color(0.55f, 0.12f, 0.45f, 1.0f)),
    };
    // Meant to run once per car: a second run would add another destroy manager and another death
    // listener.
    spawner->onCarBuilt = [](GameObject& car) { MakeDestroyable(car); };
    // The whole pool is built in the load, so play only takes cars from it.
    spawner->prewarm = true;
    // May be null when no lane was found; the spawner is set up regardless.
    built.takeoverCar = BuildTakeoverCar(engine, built.network, city);
    return built;
}

}  // namespace citydrive::content
