#include "content/Vehicles.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/missions/ChangeTag.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/RotorController.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/BikeRider.h"
#include "kit/weapons/Damage.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/WeaponLauncher.h"

#include <algorithm>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

using MaterialPtr = std::shared_ptr<Material>;

MaterialPtr Paint(std::string name, Color color) {
    auto m = std::make_shared<Material>(std::move(name));
    m->color = color;
    return m;
}

GameObject* Block(Engine& engine, Transform& parent, std::string name, Vec3 centre, Vec3 size,
                  MaterialPtr material, PrimitiveType type = PrimitiveType::Cube) {
    GameObject* go = CreatePrimitive(engine, type, &parent, std::move(material));
    go->SetName(std::move(name));
    go->transform().SetLocalPosition(centre);
    go->transform().SetLocalScale(size);
    return go;
}

BoxCollider* BoxShape(Engine& engine, Transform& parent, std::string name, Vec3 centre, Vec3 size) {
    GameObject* go = engine.CreateGameObject(std::move(name), &parent);
    go->transform().SetLocalPosition(centre);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}

// Entry triggers start this far above the ground: clear of the road and the kerbs, so the
// physics never has to test them against the ground, yet deep in a standing player's capsule.
constexpr float kTriggerFloor = 0.3f;

// The volume the on-foot player walks into to be offered the vehicle; its tag comes from the
// ChangeTag-style component the caller adds.
GameObject* EntryTrigger(Engine& engine, GameObject& vehicle, std::string name, Vec3 centre,
                         Vec3 size) {
    BoxCollider* box = BoxShape(engine, vehicle.transform(), std::move(name), centre, size);
    box->SetTrigger(true);
    return &box->gameObject();
}

GameObject* ExitPoint(Engine& engine, GameObject& vehicle, std::string name, Vec3 local) {
    GameObject* point = engine.CreateGameObject(std::move(name), &vehicle.transform());
    point->transform().SetLocalPosition(local);
    return point;
}

// The floating marker that says "this one can be driven"; the switches hide it while driven.
GameObject* Cone(Engine& engine, GameObject& vehicle, std::string name, float height) {
    static const MaterialPtr kConeLook = Paint("VehicleCone", Color(1.0f, 0.85f, 0.1f, 1.0f));
    GameObject* cone = Block(engine, vehicle.transform(), std::move(name), Vec3(0, height, 0),
                             Vec3(0.7f, 0.9f, 0.7f), kConeLook, PrimitiveType::Cone);
    cone->transform().SetLocalEulerAngles(Vec3(180.0f, 0.0f, 0.0f));  // tip down at the vehicle
    return cone;
}

// A ChangeTag-style component that tags its object when enabled, added with its tag already
// set (adding it to a live object would enable it with the default tag first).
template <typename Tagger>
void AddTagger(GameObject& trigger, std::string tag) {
    const bool active = trigger.activeSelf();
    trigger.SetActive(false);
    trigger.AddComponent<Tagger>()->Tag = std::move(tag);
    trigger.SetActive(active);
}

void MapMarker(GameObject& vehicle, std::string icon, Color color) {
    auto* item = vehicle.AddComponent<kit::MinimapItem>();
    item->icon = std::move(icon);
    item->color = color;
    item->rotateWithObject = true;
}

// ---- Car and tank -------------------------------------------------------------------------

struct CarLook {
    kit::CarBlueprint blueprint;
    float cameraDistance = 6.5f;
    float cameraHeight = 2.3f;
};

GameObject* ParkedCar(Engine& engine, const CarLook& look, const CityPlacement& spot,
                      kit::CarCamera& camera) {
    const kit::CarBlueprint& bp = look.blueprint;
    GameObject* car = kit::CreateCar(engine, bp, spot.position, spot.rotation);
    // Parked: a disabled controller holds every wheel with the hand brake until the game
    // manager hands the car to the player.
    car->GetComponent<kit::CarController>()->SetEnabled(false);
    auto* config = car->GetComponent<kit::CarCameraConfig>();
    config->carCamera = &camera;
    config->distance = look.cameraDistance;
    config->height = look.cameraHeight;

    const Vec3 footprint(bp.bodySize.x + 3.0f, 2.2f, bp.bodySize.z + 2.0f);
    GameObject* trigger = EntryTrigger(engine, *car, "CarEnterTrigger",
                                       Vec3(0, kTriggerFloor + footprint.y * 0.5f, 0), footprint);
    AddTagger<citydrive::ChangeTag>(*trigger, "TPSTrigger");
    // The driver's side, a step clear of the door.
    ExitPoint(engine, *car, "TpsPosition", Vec3(-(bp.bodySize.x * 0.5f + 1.2f), 0.1f, 0.3f));
    Cone(engine, *car, "ConeEffect", bp.bodySize.y * 2.0f + 2.2f);
    car->AddComponent<kit::Damage>();
    return car;
}

Prefab RocketPrefab() {
    static const MaterialPtr kLook = Paint("Rocket", Color(0.9f, 0.9f, 0.85f, 1.0f));
    return Prefab{"Rocket", [](GameObject& root) {
                      root.AddComponent<Rigidbody>()->SetMass(5.0f);
                      root.AddComponent<SphereCollider>()->SetRadius(0.2f);
                      auto* rocket = root.AddComponent<kit::Rocket>();
                      rocket->damage = 60.0f;
                      rocket->explosionRadius = 6.0f;
                      GameObject* shell =
                          Block(root.engine(), root.transform(), "Shell", Vec3(0),
                                Vec3(0.25f, 0.5f, 0.25f), kLook, PrimitiveType::Cylinder);
                      shell->transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
                  }};
}

// A heavy, slow car with a turret: stiffer springs for its weight, a low top speed, a
// launcher on the turret that stays off until someone drives it.
GameObject* ParkedTank(Engine& engine, const CityPlacement& spot, kit::CarCamera& camera) {
    CarLook look;
    kit::CarBlueprint& bp = look.blueprint;
    bp.name = "Tank";
    bp.color = Color(0.30f, 0.36f, 0.20f, 1.0f);
    bp.bodySize = Vec3(2.5f, 0.9f, 5.2f);
    bp.wheelbase = 3.4f;
    bp.track = 2.2f;
    bp.wheelRadius = 0.45f;
    bp.wheelWidth = 0.45f;
    bp.mass = 4000.0f;
    look.cameraDistance = 9.0f;
    look.cameraHeight = 3.6f;
    GameObject* tank = ParkedCar(engine, look, spot, camera);

    // The car's springs are sized for a 1350 kg car: scaled with the mass the tank sits at
    // the same height.
    const float load = bp.mass / kit::CarBlueprint{}.mass;
    for (WheelCollider* wheel : tank->GetComponentsInChildren<WheelCollider>(true)) {
        JointSpring spring = wheel->suspensionSpring();
        spring.spring *= load;
        spring.damper *= load;
        wheel->SetSuspensionSpring(spring);
    }
    auto* drive = tank->GetComponent<kit::CarController>();
    drive->maxEngineTorque = 1500.0f;
    drive->maxspeed = 70.0f;
    drive->maxReverseSpeed = 20.0f;
    drive->gearRatios = {3.8f, 2.4f, 1.6f};
    drive->brakeTorque = 5000.0f;
    drive->handbrakeTorque = 9000.0f;
    drive->steerAngle = 28.0f;
    drive->highspeedsteerAngle = 12.0f;
    drive->highspeedsteerAngleAtspeed = 60.0f;
    tank->GetComponent<kit::Damage>()->maxHitPoints = 400.0f;
    tank->GetComponent<kit::Damage>()->SetHitPoints(400.0f);

    Transform& chassis = *tank->transform().Find("Chassis");
    // On the cabin's roof (the car's cabin is three quarters of the body's height, on top of
    // it, and the body sits 0.32 m off the ground).
    const float roof = 0.32f + bp.bodySize.y * 1.75f;
    const Vec3 turretSize(1.7f, 0.6f, 2.0f);
    const Vec3 turretCentre(0.0f, roof + turretSize.y * 0.5f, -0.3f);
    GameObject* turret = engine.CreateGameObject("Turret", &chassis);
    turret->transform().SetLocalPosition(turretCentre);
    Block(engine, turret->transform(), "TurretBox", Vec3(0), turretSize,
          Paint("TankTurretBox", Color(0.26f, 0.31f, 0.17f, 1.0f)));
    GameObject* barrel =
        Block(engine, turret->transform(), "Barrel", Vec3(0.0f, 0.05f, turretSize.z * 0.5f + 1.2f),
              Vec3(0.22f, 1.2f, 0.22f), Paint("TankBarrel", Color(0.2f, 0.22f, 0.15f, 1.0f)),
              PrimitiveType::Cylinder);
    barrel->transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    GameObject* muzzle = engine.CreateGameObject("Muzzle", &turret->transform());
    muzzle->transform().SetLocalPosition(Vec3(0.0f, 0.05f, turretSize.z * 0.5f + 2.6f));
    if (Transform* colliders = chassis.Find("Colliders"))
        BoxShape(engine, *colliders, "TurretCollider", turretCentre, turretSize);

    auto* launcher = turret->AddComponent<kit::WeaponLauncher>();
    launcher->rocketPrefab = RocketPrefab();
    launcher->muzzle = &muzzle->transform();
    launcher->SetEnabled(false);
    return tank;
}

// ---- Motorbike and bicycle --------------------------------------------------------------

struct TwoWheelerLook {
    std::string name;
    std::string triggerTag;
    Color color;
    float mass = 200.0f;
    float wheelbase = 1.4f;
    float wheelRadius = 0.32f;
    Vec3 frameSize{0.35f, 0.45f, 1.5f};
    std::string icon;
    float cameraDistance = 5.0f;
    float cameraHeight = 1.0f;
};

void BikeWheel(Engine& engine, Transform& parent, std::string name, Vec3 mount, float radius,
               float mass, const MaterialPtr& rubber) {
    GameObject* node = engine.CreateGameObject(name, &parent);
    node->transform().SetLocalPosition(mount);
    auto* wheel = node->AddComponent<WheelCollider>();
    wheel->SetRadius(radius);
    wheel->SetMass(mass * 0.05f);
    wheel->SetSuspensionDistance(0.15f);
    // Sized for half the bike's weight on each wheel.
    wheel->SetSuspensionSpring(JointSpring{mass * 120.0f, mass * 12.0f, 0.4f});
    GameObject* tyre =
        Block(engine, node->transform(), name + "Model", Vec3(0),
              Vec3(radius * 2.0f, 0.06f, radius * 2.0f), rubber, PrimitiveType::Cylinder);
    tyre->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 90.0f));
}

// A two-wheeler waiting at the kerb: held upright by a kinematic body until the game manager
// makes it dynamic on mounting (its drive model, which balances it, comes separately).
GameObject* ParkedTwoWheeler(Engine& engine, const TwoWheelerLook& look,
                             const CityPlacement& spot) {
    GameObject* bike = engine.CreateGameObject(look.name);
    bike->transform().SetPositionAndRotation(spot.position, spot.rotation);
    auto* body = bike->AddComponent<Rigidbody>();
    body->SetMass(look.mass);
    body->SetKinematic(true);

    const float r = look.wheelRadius;
    const float half = look.wheelbase * 0.5f;
    const Vec3 frameCentre(0.0f, r + look.frameSize.y * 0.5f, 0.0f);
    BoxShape(engine, bike->transform(), "FrameCollider", frameCentre, look.frameSize);
    const MaterialPtr paint = Paint(look.name + "Paint", look.color);
    Block(engine, bike->transform(), "Frame", frameCentre, look.frameSize, paint);
    Block(engine, bike->transform(), "Handlebar",
          Vec3(0.0f, r + look.frameSize.y + 0.25f, half * 0.75f), Vec3(0.7f, 0.06f, 0.06f),
          Paint(look.name + "Chrome", Color(0.7f, 0.7f, 0.72f, 1.0f)));

    GameObject* wheels = engine.CreateGameObject("Wheels", &bike->transform());
    const MaterialPtr rubber = Paint(look.name + "Tyre", Color(0.08f, 0.08f, 0.08f, 1.0f));
    // Hung so that the tyres just touch the ground with the springs at rest.
    const float mount = r + 0.06f;
    BikeWheel(engine, wheels->transform(), "FrontWheel", Vec3(0, mount, half), r, look.mass,
              rubber);
    BikeWheel(engine, wheels->transform(), "RearWheel", Vec3(0, mount, -half), r, look.mass,
              rubber);

    // The rider, seated; its parts turn into a ragdoll on a fall.
    GameObject* rider = engine.CreateGameObject("Rider", &bike->transform());
    rider->transform().SetLocalPosition(Vec3(0.0f, r + look.frameSize.y, -0.15f));
    const MaterialPtr clothes = Paint(look.name + "Rider", Color(0.2f, 0.3f, 0.75f, 1.0f));
    GameObject* torso = Block(engine, rider->transform(), "Torso", Vec3(0.0f, 0.45f, 0.05f),
                              Vec3(0.38f, 0.35f, 0.28f), clothes, PrimitiveType::Capsule);
    auto* torsoBody = torso->AddComponent<Rigidbody>();
    torsoBody->SetMass(50.0f);
    torsoBody->SetKinematic(true);
    torso->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f, 2.0f, 1.0f));
    GameObject* head =
        Block(engine, rider->transform(), "Head", Vec3(0.0f, 0.95f, 0.1f), Vec3(0.26f),
              Paint(look.name + "Helmet", look.color), PrimitiveType::Sphere);
    auto* headBody = head->AddComponent<Rigidbody>();
    headBody->SetMass(5.0f);
    headBody->SetKinematic(true);
    head->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rider->AddComponent<kit::BikeRider>()->vehicle = body;
    rider->AddComponent<AudioSource>();  // the rider's cry when thrown off
    GameObject* seatPoint = engine.CreateGameObject("SitPoint", &bike->transform());
    seatPoint->transform().SetLocalPosition(rider->transform().localPosition());

    GameObject* trigger =
        EntryTrigger(engine, *bike, "EnterTrigger", Vec3(0.0f, kTriggerFloor + 0.85f, 0.0f),
                     Vec3(2.4f, 1.7f, look.wheelbase + 2.0f));
    AddTagger<citydrive::ChangeTag>(*trigger, look.triggerTag);
    // The rider's side stand side, where the rider steps off.
    GameObject* stepOff = ExitPoint(engine, *bike, "DriverTransform", Vec3(-1.0f, 0.1f, 0.0f));
    GameObject* cone = Cone(engine, *bike, "ConeEffect", 2.6f);
    MapMarker(*bike, look.icon, look.color);
    bike->AddComponent<kit::Damage>();

    // Off until mounted: the seat pins the rider, the parking settles the bike when left.
    auto* seat = bike->AddComponent<citydrive::BikeComponents>();
    seat->sitPoint = &seatPoint->transform();
    seat->driver = &rider->transform();
    seat->DriverTransform = &stepOff->transform();
    seat->deathSoundClips = {ClipLibrary::Default().Get(sounds::kCrash)};
    seat->cameraViewSetting.distance = look.cameraDistance;
    seat->cameraViewSetting.height = look.cameraHeight;
    seat->isNotShowRewardedForSit = true;
    seat->SetEnabled(false);
    auto* parking = bike->AddComponent<citydrive::BikeCheckonGround>();
    parking->ConeEffect = cone;
    parking->BikeEnterTrigger = trigger;
    parking->SetEnabled(false);
    return bike;
}

// ---- Helicopter -------------------------------------------------------------------------

GameObject* ParkedHelicopter(Engine& engine, const CityPlacement& pad) {
    GameObject* heli = engine.CreateGameObject("Helicopter");
    // Built asleep so nothing starts before every part is there and the controls are off.
    heli->SetActive(false);
    heli->transform().SetPositionAndRotation(pad.position, pad.rotation);
    auto* body = heli->AddComponent<Rigidbody>();
    body->SetMass(1500.0f);
    body->SetAngularDrag(1.0f);
    body->SetKinematic(true);  // on the pad until the game manager makes it dynamic

    const MaterialPtr paint = Paint("HelicopterPaint", Color(0.95f, 0.95f, 0.95f, 1.0f));
    const MaterialPtr dark = Paint("HelicopterMetal", Color(0.2f, 0.2f, 0.22f, 1.0f));
    const Vec3 cabinCentre(0.0f, 1.4f, 0.4f);
    const Vec3 cabinSize(2.0f, 1.8f, 4.2f);
    Block(engine, heli->transform(), "Cabin", cabinCentre, cabinSize, paint);
    Block(engine, heli->transform(), "Windscreen", Vec3(0.0f, 1.6f, 2.55f), Vec3(1.7f, 1.1f, 0.12f),
          Paint("HelicopterGlass", Color(0.2f, 0.35f, 0.45f, 1.0f)));
    const Vec3 boomCentre(0.0f, 1.8f, -3.6f);
    const Vec3 boomSize(0.45f, 0.45f, 4.0f);
    Block(engine, heli->transform(), "TailBoom", boomCentre, boomSize, paint);
    Block(engine, heli->transform(), "Fin", Vec3(0.0f, 2.4f, -5.5f), Vec3(0.12f, 1.0f, 0.7f),
          paint);
    GameObject* colliders = engine.CreateGameObject("Colliders", &heli->transform());
    BoxShape(engine, colliders->transform(), "CabinCollider", cabinCentre, cabinSize);
    BoxShape(engine, colliders->transform(), "BoomCollider", boomCentre, boomSize);
    for (float x : {-1.0f, 1.0f}) {
        const Vec3 skidCentre(x, 0.08f, 0.4f);
        const Vec3 skidSize(0.14f, 0.16f, 3.8f);
        Block(engine, heli->transform(), x < 0 ? "SkidLeft" : "SkidRight", skidCentre, skidSize,
              dark);
        BoxShape(engine, colliders->transform(), x < 0 ? "SkidLeftCollider" : "SkidRightCollider",
                 skidCentre, skidSize);
    }

    GameObject* mainRotor = engine.CreateGameObject("MainRotor", &heli->transform());
    mainRotor->transform().SetLocalPosition(Vec3(0.0f, 2.55f, 0.4f));
    Block(engine, mainRotor->transform(), "Hub", Vec3(0), Vec3(0.3f, 0.4f, 0.3f), dark,
          PrimitiveType::Cylinder);
    Block(engine, mainRotor->transform(), "BladeA", Vec3(0.0f, 0.2f, 0.0f), Vec3(9.0f, 0.05f, 0.3f),
          dark);
    Block(engine, mainRotor->transform(), "BladeB", Vec3(0.0f, 0.2f, 0.0f), Vec3(0.3f, 0.05f, 9.0f),
          dark);
    auto* mainSpin = mainRotor->AddComponent<kit::RotorController>();
    mainSpin->SetEnabled(false);

    GameObject* tailRotor = engine.CreateGameObject("TailRotor", &heli->transform());
    tailRotor->transform().SetLocalPosition(Vec3(0.3f, 2.0f, -5.6f));
    Block(engine, tailRotor->transform(), "BladeA", Vec3(0), Vec3(0.05f, 1.5f, 0.15f), dark);
    Block(engine, tailRotor->transform(), "BladeB", Vec3(0), Vec3(0.05f, 0.15f, 1.5f), dark);
    auto* tailSpin = tailRotor->AddComponent<kit::RotorController>();
    tailSpin->axis = Vec3(1.0f, 0.0f, 0.0f);
    tailSpin->maxSpeed = 2400.0f;
    tailSpin->SetEnabled(false);

    auto* sound = heli->AddComponent<AudioSource>();
    sound->SetClip(ClipLibrary::Default().Get(sounds::kEngineLow));
    sound->loop = true;
    sound->SetEnabled(false);  // the get-in switch starts it

    auto* flight = heli->AddComponent<kit::HeliController>();
    flight->body = body;
    flight->engineSound = sound;
    flight->mainRotor = mainSpin;
    flight->tailRotor = tailSpin;
    flight->SetEnabled(false);

    GameObject* trigger =
        EntryTrigger(engine, *heli, "HeliEnterTrigger", Vec3(0.0f, kTriggerFloor + 1.35f, -0.5f),
                     Vec3(6.0f, 2.7f, 9.0f));
    AddTagger<citydrive::ChangeTagForHeli>(*trigger, "HeliTrigger");
    GameObject* exit = ExitPoint(engine, *heli, "TPSPositionForHeli", Vec3(-2.5f, 0.1f, 0.5f));
    auto* entry = heli->AddComponent<citydrive::HeliTrigger>();
    entry->TPSPositionForHeli = &exit->transform();
    entry->isNotShowRewardedForSit = true;
    Cone(engine, *heli, "ConeEffectForHeli", 4.5f);
    MapMarker(*heli, "heli", Color(0.95f, 0.95f, 0.95f, 1.0f));
    heli->AddComponent<kit::Damage>();
    heli->SetActive(true);
    return heli;
}

// Added last, once the car's entry trigger and (on the tank) its launcher exist, which it
// finds for itself.
void AddVehicleProperties(GameObject& car, citydrive::CarNames model) {
    auto* properties = car.AddComponent<citydrive::VehicleProperties>();
    properties->CurrentcarName = model;
    properties->TpsPosition = car.transform().Find("TpsPosition");
    properties->ConeEffect = &car.transform().Find("ConeEffect")->gameObject();
    properties->NotShowAdForSit = true;
}

// ---- Cameras ----------------------------------------------------------------------------

GameObject* FollowRig(Engine& engine, std::string name, float farClip) {
    GameObject* rig = engine.CreateGameObject(std::move(name));
    rig->SetActive(false);  // the get-in switches show it
    rig->SetTag(Camera::kMainCameraTag);
    rig->AddComponent<Camera>()->farClipPlane = farClip;
    return rig;
}

}  // namespace

GameplayVehicles BuildVehicles(Engine& engine, const CityLayout& city) {
    GameplayVehicles built;

    GameObject* carRig = kit::CreateCarCameraRig(engine, "CarCamera");
    auto* carCamera = carRig->GetComponent<kit::CarCamera>();
    carCamera->SetFarClip(800.0f);
    carRig->SetActive(false);
    built.carCamera = carRig;

    // Four kerb-lane spots next to the start, listed against the lane's direction: the car
    // takes the last one, at the head of the row, so it can drive straight off; the tank
    // behind it, then the motorbike and the bicycle.
    const auto& spots = city.parkingSpots;
    auto spot = [&](size_t i) {
        return spots.empty() ? city.playerStart : spots[std::min(i, spots.size() - 1)];
    };

    CarLook car;
    car.blueprint.name = "Car";
    car.blueprint.color = Color(0.1f, 0.35f, 0.85f, 1.0f);
    built.car = ParkedCar(engine, car, spot(3), *carCamera);
    MapMarker(*built.car.Get(), "car", car.blueprint.color);

    built.tank = ParkedTank(engine, spot(2), *carCamera);
    MapMarker(*built.tank.Get(), "tank", Color(0.30f, 0.36f, 0.20f, 1.0f));
    AddVehicleProperties(*built.car.Get(), citydrive::CarNames::BlueRacer);
    AddVehicleProperties(*built.tank.Get(), citydrive::CarNames::Jeep);

    TwoWheelerLook motorbike{"Motorbike", "BikeTrigger", Color(0.9f, 0.15f, 0.1f, 1.0f), 200.0f,
                             1.4f,        0.32f,         Vec3(0.35f, 0.45f, 1.5f),       "bike"};
    motorbike.cameraDistance = 5.5f;
    motorbike.cameraHeight = 1.8f;
    built.motorbike = ParkedTwoWheeler(engine, motorbike, spot(1));
    TwoWheelerLook bicycle{"Bicycle",
                           "BiCycleTrigger",
                           Color(0.1f, 0.7f, 0.3f, 1.0f),
                           20.0f,
                           1.05f,
                           0.34f,
                           Vec3(0.08f, 0.3f, 0.9f),
                           "bicycle"};
    bicycle.cameraDistance = 4.5f;
    bicycle.cameraHeight = 1.7f;
    built.bicycle = ParkedTwoWheeler(engine, bicycle, spot(0));

    built.helicopter = ParkedHelicopter(engine, city.helipad);

    GameObject* bikeRig = FollowRig(engine, "BikeCamera", 800.0f);
    engine.CreateGameObject("NitroEffect", &bikeRig->transform())->SetActive(false);
    bikeRig->AddComponent<kit::BikeCamera>()->target = &built.motorbike->transform();
    built.bikeCamera = bikeRig;

    GameObject* heliRig = FollowRig(engine, "HeliCamera", 800.0f);
    heliRig->AddComponent<kit::HeliCamera>();
    built.heliCamera = heliRig;
    return built;
}

}  // namespace citydrive::content
