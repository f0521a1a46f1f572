#include "content/Vehicles.h"

#include "game/core/ChosenVehicle.h"
#include "game/core/PrefsManager.h"

#include "content/CityPickups.h"
#include "content/ContentData.h"
#include "content/Models.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "game/cameras/CameraEffects.h"
#include "game/core/GameSounds.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/CarDestroyManager.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/Padel.h"
#include "game/vehicles/VehicleExtras.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/character/HumanoidFigure.h"
#include "kit/character/RiderFigure.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/helicopter/HeliController.h"
#include "kit/helicopter/RotorController.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/BikeRider.h"
#include "kit/weapons/Damage.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/TankTurret.h"
#include "kit/weapons/WeaponLauncher.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// A part drawn with one of the game's models, at `at` in its parent's frame.
GameObject* Model(Engine& engine, Transform& parent, std::string name,
                  std::shared_ptr<const Mesh> model, Vec3 at, MaterialPtr material) {
    GameObject* go = CreatePrimitive(engine, PrimitiveType::Cube, &parent, std::move(material));
    go->SetName(std::move(name));
    go->GetComponent<MeshFilter>()->sharedMesh = std::move(model);
    go->transform().SetLocalPosition(at);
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

GameObject* ParkedCar(Engine& engine, const CarTuning& look, const CityPlacement& spot,
                      kit::CarCamera& camera) {
    kit::CarBlueprint bp = look.blueprint;
    GiveCarSounds(bp);
    // The tank is named for what it is; the cars for their model.
    DressCar(bp, CarStyleFor(bp.name == "Tank" ? std::string_view("Tank") : ToString(look.model)));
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
    auto* damage = car->AddComponent<kit::Damage>();
    if (look.hitPoints) {
        damage->maxHitPoints = *look.hitPoints;
        damage->SetHitPoints(*look.hitPoints);
    }
    look.drive.ApplyTo(*car->GetComponent<kit::CarController>());

    // Brake lights at the back, glowing while braking.
    static const auto kBrakeGlow = [] {
        MaterialPtr m = Paint("BrakeLights", Color(0.45f, 0.05f, 0.05f, 1.0f));
        m->emissionColor = Color(1.0f, 0.1f, 0.1f, 1.0f);
        return m;
    }();
    auto brakeGlow = std::make_shared<Material>(*kBrakeGlow);  // each car its own
    GameObject* lights = engine.CreateGameObject("BrakeLights", &car->transform());
    for (float side : {-1.0f, 1.0f})
        Block(engine, lights->transform(), side < 0 ? "Left" : "Right",
              Vec3(side * bp.bodySize.x * 0.36f, 0.32f + bp.bodySize.y * 0.7f,
                   -bp.bodySize.z * 0.5f - 0.02f),
              Vec3(0.35f, 0.12f, 0.04f), brakeGlow);
    lights->AddComponent<citydrive::BrakeEmissionController>()->emissionMaterial = brakeGlow;
    return car;
}

// A burst of particles: everything leaves at once, nothing more after.
ParticleSystem* Burst(GameObject& root, std::string name, int count, float lifetime, float speed,
                      float size, Color color, float rise) {
    GameObject* go = root.engine().CreateGameObject(std::move(name), &root.transform());
    auto* burst = go->AddComponent<ParticleSystem>();
    burst->main.duration = 0.1f;
    burst->main.loop = false;
    burst->main.startLifetime = lifetime;
    burst->main.startSpeed = speed;
    burst->main.startSize = size;
    burst->main.startColor = color;
    burst->main.gravityModifier = -rise;
    burst->main.simulationSpace = ParticleSystemSimulationSpace::World;
    burst->main.maxParticles = count;
    burst->emission.rateOverTime = static_cast<float>(count) / burst->main.duration;
    burst->shape.shapeType = ParticleShape::Sphere;
    burst->shape.radius = 0.5f;
    return burst;
}

// Where a rocket lands: a fireball, a cloud of smoke rising after it and a flash of light.
Prefab ExplosionPrefab() {
    return Prefab{
        "Explosion", [](GameObject& root) {
            Burst(root, "Fire", 60, 0.7f, 7.0f, 2.2f, Color(1.0f, 0.55f, 0.1f, 1.0f), 0.1f);
            Burst(root, "Smoke", 40, 2.2f, 3.0f, 3.0f, Color(0.25f, 0.24f, 0.22f, 0.9f), 0.15f);
            auto* flash = root.AddComponent<Light>();
            flash->type = LightType::Point;
            flash->color = Color(1.0f, 0.6f, 0.2f, 1.0f);
            flash->intensity = 4.0f;
            flash->range = 18.0f;
        }};
}

Prefab RocketPrefab(const RocketTuning& tuning) {
    static const MaterialPtr kLook = [] {
        MaterialPtr m = Paint("Rocket", Color(0.95f, 0.9f, 0.8f, 1.0f));
        m->emissionColor = Color(1.0f, 0.6f, 0.2f, 1.0f);  // it glows, so it shows in flight
        return m;
    }();
    return Prefab{"Rocket", [tuning](GameObject& root) {
                      root.AddComponent<Rigidbody>()->SetMass(tuning.mass);
                      root.AddComponent<SphereCollider>()->SetRadius(0.2f);
                      auto* rocket = root.AddComponent<kit::Rocket>();
                      rocket->damage = tuning.damage;
                      rocket->explosionRadius = tuning.explosionRadius;
                      rocket->explosionPrefab = ExplosionPrefab();
                      rocket->explosionLifetime = 2.5f;
                      GameObject* shell =
                          Block(root.engine(), root.transform(), "Shell", Vec3(0),
                                Vec3(0.4f, 1.0f, 0.4f), kLook, PrimitiveType::Cylinder);
                      shell->transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
                      // A smoke trail out of the tail, left hanging in the air.
                      GameObject* tail = root.engine().CreateGameObject("Trail", &root.transform());
                      tail->transform().SetLocalPosition(Vec3(0.0f, 0.0f, -0.6f));
                      tail->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
                      auto* trail = tail->AddComponent<ParticleSystem>();
                      trail->main.startLifetime = 0.8f;
                      trail->main.startSpeed = 1.5f;
                      trail->main.startSize = 0.7f;
                      trail->main.startColor = Color(0.85f, 0.85f, 0.82f, 0.8f);
                      trail->main.simulationSpace = ParticleSystemSimulationSpace::World;
                      trail->main.maxParticles = 200;
                      trail->emission.rateOverTime = 150.0f;
                      trail->shape.angle = 8.0f;
                      trail->shape.radius = 0.1f;
                  }};
}

// A heavy, slow car with a turret: stiffer springs for its weight, a launcher on the turret
// that stays off until someone drives it.
GameObject* ParkedTank(Engine& engine, const CarTuning& look, const RocketTuning& rocket,
                       const TurretTuning& turretTuning, const CityPlacement& spot,
                       kit::CarCamera& camera) {
    const kit::CarBlueprint& bp = look.blueprint;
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

    Transform& chassis = *tank->transform().Find("Chassis");
    // On the cabin's roof (the car's cabin is three quarters of the body's height, on top of
    // it, and the body sits 0.32 m off the ground).
    const float roof = 0.32f + bp.bodySize.y * 1.75f;
    const Vec3 turretSize(1.7f, 0.6f, 2.0f);
    const Vec3 turretCentre(0.0f, roof + turretSize.y * 0.5f, -0.3f);
    GameObject* turret = engine.CreateGameObject("Turret", &chassis);
    turret->transform().SetLocalPosition(turretCentre);
    Model(engine, turret->transform(), "TurretBox", TankTurretModel(turretSize), Vec3(0),
          Paint("TankTurretBox", Color(0.26f, 0.31f, 0.17f, 1.0f)));
    // The gun pitches about the turret's front face, the barrel and the muzzle with it.
    GameObject* gun = engine.CreateGameObject("Gun", &turret->transform());
    gun->transform().SetLocalPosition(Vec3(0.0f, 0.05f, turretSize.z * 0.5f));
    Model(engine, gun->transform(), "Barrel", TankBarrelModel(2.6f), Vec3(0.0f, 0.0f, -0.1f),
          Paint("TankBarrel", Color(0.26f, 0.31f, 0.17f, 1.0f)));
    GameObject* muzzle = engine.CreateGameObject("Muzzle", &gun->transform());
    muzzle->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 2.6f));
    if (Transform* colliders = chassis.Find("Colliders"))
        BoxShape(engine, *colliders, "TurretCollider", turretCentre, turretSize);

    // Tracks along both sides: their texture scrolls and the road wheels turn with the speed.
    auto* tracks = tank->AddComponent<citydrive::ItsTank>();
    tracks->carController = drive;
    const MaterialPtr trackLook = Paint("TankTrack", Color(0.12f, 0.12f, 0.11f, 1.0f));
    trackLook->mainTexture = "tread";
    const MaterialPtr hubLook = Paint("TankRoadWheel", Color(0.22f, 0.24f, 0.18f, 1.0f));
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (bp.track * 0.5f + 0.05f);
        const float trackWidth = bp.wheelWidth + 0.1f;
        GameObject* track = Model(engine, chassis, side < 0 ? "TrackLeft" : "TrackRight",
                                  TankTrackModel(trackWidth, bp.wheelRadius * 2.1f, bp.bodySize.z),
                                  Vec3(x, bp.wheelRadius, 0.0f), trackLook);
        tracks->ChangeMaterialRenderers.push_back(track->GetComponent<MeshRenderer>());
        for (float z : {-1.6f, 0.0f, 1.6f}) {
            // Turned about its own X, the axle; on the track's outer face, where they show.
            GameObject* hub = engine.CreateGameObject("RoadWheel", &chassis);
            hub->transform().SetLocalPosition(
                Vec3(x + side * (trackWidth * 0.5f + 0.03f), bp.wheelRadius, z));
            Model(engine, hub->transform(), "Disc", TankRoadWheelModel(bp.wheelRadius * 0.8f),
                  Vec3(0.0f), hubLook);
            tracks->AllTires.push_back(&hub->transform());
        }
    }

    auto* launcher = turret->AddComponent<kit::WeaponLauncher>();
    launcher->rocketPrefab = RocketPrefab(rocket);
    launcher->muzzle = &muzzle->transform();
    launcher->SetEnabled(false);
    // Turns towards where the camera looks while someone drives; the switch turns it on.
    auto* turning = turret->AddComponent<kit::TankTurret>();
    turning->gun = &gun->transform();
    turning->launcher = launcher;
    turning->yawSpeed = turretTuning.yawSpeed;
    turning->pitchSpeed = turretTuning.pitchSpeed;
    turning->yawLimit = turretTuning.yawLimit;
    turning->minPitch = turretTuning.minPitch;
    turning->maxPitch = turretTuning.maxPitch;
    turning->SetEnabled(false);
    return tank;
}

// ---- Motorbike and bicycle --------------------------------------------------------------

// How high a two-wheeler's origin sits over the ground.
constexpr float kBikeRootHeight = 0.62f;

// A short burst of noise, the same every run (it must not draw from the game's random
// sequence): the tyre's skid on a hard surface, or, low and looping, its rumble on a soft one.
ClipRef NoiseClip(std::string name, float seconds, float smoothing, float gain) {
    const int frames = int(seconds * float(ClipLibrary::kFrequency));
    std::vector<float> samples(static_cast<size_t>(frames));
    uint32_t state = 0x2545F491u;
    float low = 0.0f;
    for (int i = 0; i < frames; ++i) {
        state = state * 1664525u + 1013904223u;
        const float white = float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
        low += (white - low) * smoothing;
        // Faded in and out so the loop joins without a click.
        const float edge = std::min({1.0f, float(i) / 200.0f, float(frames - 1 - i) / 200.0f});
        samples[size_t(i)] = low * gain * edge;
    }
    return MakeClip(std::move(name), 1, ClipLibrary::kFrequency, std::move(samples));
}

// The surfaces a two-wheeler tells apart: skids leave smoke on the hard ones and raise dust on
// the soft ones, which also dust up the whole time they are ridden on.
std::vector<citydrive::BikeControl::HitGround> Surfaces() {
    static const ClipRef skid = NoiseClip("TyreSkid", 0.6f, 0.6f, 0.5f);
    static const ClipRef rumble = NoiseClip("TyreRumble", 1.0f, 0.08f, 0.6f);
    using Surface = citydrive::BikeControl::HitGround;
    return {
        Surface{"street", false, skid, nullptr, Color(0.75f, 0.75f, 0.75f, 0.6f)},
        Surface{"Pavement", false, skid, nullptr, Color(0.85f, 0.84f, 0.8f, 0.6f)},
        Surface{"Ramp", false, skid, nullptr, Color(0.8f, 0.8f, 0.8f, 0.6f)},
        Surface{"Ground", true, rumble, rumble, Color(0.45f, 0.36f, 0.22f, 0.7f)},
        Surface{"Grass", true, rumble, rumble, Color(0.35f, 0.45f, 0.2f, 0.7f)},
    };
}

// The wheel effect the drive model copies behind a tyre that skids or dusts.
Prefab WheelDustPrefab() {
    return Prefab{"WheelParticle", [](GameObject& root) {
                      auto* dust = root.AddComponent<ParticleSystem>();
                      dust->main.startLifetime = 0.8f;
                      dust->main.startSpeed = 1.0f;
                      dust->main.startSize = 0.35f;
                      dust->main.gravityModifier = -0.05f;
                      dust->main.simulationSpace = ParticleSystemSimulationSpace::World;
                      dust->main.maxParticles = 120;
                      dust->emission.enabled = false;
                      dust->emission.rateOverTime = 40.0f;
                      dust->shape.shapeType = ParticleShape::Sphere;
                      dust->shape.radius = 0.15f;
                  }};
}

// A particle system on an object of its own under `parent`, switched off until used.
ParticleSystem* Sparks(Engine& engine, Transform& parent, std::string name, Vec3 local,
                       Color color) {
    GameObject* go = engine.CreateGameObject(std::move(name), &parent);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // out of the exhaust
    auto* sparks = go->AddComponent<ParticleSystem>();
    sparks->main.startLifetime = 0.3f;
    sparks->main.startSpeed = 4.0f;
    sparks->main.startSize = 0.15f;
    sparks->main.startColor = color;
    sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
    sparks->main.playOnAwake = false;
    sparks->emission.rateOverTime = 0.0f;
    sparks->shape.angle = 10.0f;
    sparks->shape.radius = 0.05f;
    go->SetActive(false);
    return sparks;
}

AudioSource* Voice(Engine& engine, Transform& parent, std::string name, std::string_view clip,
                   bool loop) {
    GameObject* go = engine.CreateGameObject(std::move(name), &parent);
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(ClipLibrary::Default().Get(clip));
    source->loop = loop;
    source->playOnAwake = false;
    source->volume = loop ? 0.0f : 1.0f;  // the engine layers fade in as the drive model runs
    return source;
}

// The engine's three layers, the gear change and the boost and nitro roar.
void BikeSoundsFor(Engine& engine, Transform& parent, citydrive::BikeControl::BikeSounds& out) {
    out.IdleEngine = Voice(engine, parent, "EngineIdle", sounds::kEngineIdle, true);
    out.LowEngine = Voice(engine, parent, "EngineLow", sounds::kEngineLow, true);
    out.HighEngine = Voice(engine, parent, "EngineHigh", sounds::kEngineHigh, true);
    out.nitro = Voice(engine, parent, "Nitro", sounds::kNitro, false);
    out.nitro->volume = 0.0f;
    out.switchGear = Voice(engine, parent, "GearChange", sounds::kGearChange, false);
}

// A wheel: the axle node the suspension moves, the wheel node the drive model spins, and the
// tyre the wheel node carries on its side.
Transform& BikeWheel(Engine& engine, Transform& parent, std::string name, Vec3 hub, float radius,
                     const MaterialPtr& rubber, bool motorbike) {
    GameObject* axle = engine.CreateGameObject("Axle" + name, &parent);
    axle->transform().SetLocalPosition(hub);
    GameObject* wheel = engine.CreateGameObject(name, &axle->transform());
    Model(engine, wheel->transform(), name + "Tyre", TwoWheelerWheelModel(radius, motorbike),
          Vec3(0), rubber);
    return wheel->transform();
}

// A two-wheeler waiting at the kerb: held upright by a kinematic body until the game manager
// makes it dynamic on mounting; its drive model then keeps it upright while ridden.
GameObject* ParkedTwoWheeler(Engine& engine, const TwoWheelerTuning& look,
                             const CityPlacement& spot) {
    GameObject* bike = engine.CreateGameObject(look.name);
    // The origin is raised so that the drive model's centre of mass, 0.6 m under it, lies at
    // the tyres' contact: the drive and the brakes then neither loop nor tip the bike over.
    const float lift = kBikeRootHeight;
    bike->transform().SetPositionAndRotation(spot.position + Vec3(0.0f, lift, 0.0f), spot.rotation);
    auto* body = bike->AddComponent<Rigidbody>();
    body->SetMass(look.mass);
    body->SetKinematic(true);

    const float r = look.wheelRadius;
    const float half = look.wheelbase * 0.5f;
    // The solid part starts over the parking's ground ray, which leaves from just above the
    // origin: the ray must see the ground, not the bike.
    const float solidFloor = 0.3f;
    const float solidTop = std::max(r + look.frameSize.y - lift, solidFloor + 0.2f);
    BoxShape(engine, bike->transform(), "FrameCollider",
             Vec3(0.0f, (solidFloor + solidTop) * 0.5f, 0.0f),
             Vec3(look.frameSize.x, solidTop - solidFloor, look.frameSize.z));
    // Two skids under the frame, either side of that ray: a hard landing bottoms the bike out
    // on them before the wheels' hanging points sink under the road, where their rays would
    // find no ground.
    for (float z : {-0.45f, 0.45f})
        BoxShape(engine, bike->transform(), z < 0 ? "SkidRear" : "SkidFront",
                 Vec3(0.0f, r * 0.5f + 0.1f - lift, z * look.wheelbase / 1.4f),
                 Vec3(look.frameSize.x, r * 0.5f, 0.3f));
    // What leans and wheelies: the frame, the handlebar, the seat and the rear light.
    GameObject* mainBody = engine.CreateGameObject("MainBody", &bike->transform());
    const MaterialPtr paint = Paint(look.name + "Paint", look.color);
    TwoWheelerShape shape;
    shape.wheelRadius = r;
    shape.wheelbase = look.wheelbase;
    shape.frameSize = look.frameSize;
    shape.lift = lift;
    shape.steerAt = Vec3(0.0f, r + look.frameSize.y + 0.25f - lift, half * 0.75f);
    shape.seatAt = Vec3(0.0f, r + look.frameSize.y - lift, -0.15f);
    Model(engine, mainBody->transform(), "Frame",
          look.engine ? MotorbikeFrameModel(shape) : BicycleFrameModel(shape), Vec3(0), paint);
    GameObject* steer = engine.CreateGameObject("Handlebar", &mainBody->transform());
    steer->transform().SetLocalPosition(shape.steerAt);
    Model(engine, steer->transform(), "Bar", HandlebarModel(shape, look.engine), Vec3(0), paint);

    GameObject* wheels = engine.CreateGameObject("Wheels", &bike->transform());
    const MaterialPtr rubber = Paint(look.name + "Tyre", Color(1.0f, 1.0f, 1.0f, 1.0f));
    Transform& front = BikeWheel(engine, wheels->transform(), "Front", Vec3(0, r - lift, half), r,
                                 rubber, look.engine);
    Transform& back = BikeWheel(engine, wheels->transform(), "Rear", Vec3(0, r - lift, -half), r,
                                rubber, look.engine);

    // The rider, seated; its parts turn into a ragdoll on a fall. Hidden while parked: the
    // player is the rider.
    GameObject* seatPoint = engine.CreateGameObject("SitPoint", &mainBody->transform());
    seatPoint->transform().SetLocalPosition(Vec3(0.0f, r + look.frameSize.y - lift, -0.15f));
    GameObject* rider = engine.CreateGameObject("Rider", &bike->transform());
    rider->transform().SetLocalPosition(seatPoint->transform().localPosition());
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
    // The blocks are the ragdoll's bodies; what is seen is the player's figure, seated with
    // the hands on the grips and the feet on the pegs (the bicycle's pedals, once added).
    for (GameObject* part : {torso, head})
        part->GetComponent<MeshRenderer>()->SetEnabled(false);
    GameObject* seated = engine.CreateGameObject("RiderFigure", &rider->transform());
    auto* figure = kit::HumanoidFigure::Build(*seated, Content().playerLook, false);
    seated->transform().SetLocalPosition(Vec3(0.0f, 0.08f - figure->hipsHeight(), 0.0f));
    auto* pose = seated->AddComponent<kit::RiderFigure>();
    pose->figure = figure;
    pose->carrier = torsoBody;
    pose->lean = look.engine ? 28.0f : 18.0f;
    const float grip = look.engine ? 0.3f : 0.22f;
    for (size_t side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        GameObject* hand =
            engine.CreateGameObject(side ? "GripRight" : "GripLeft", &steer->transform());
        hand->transform().SetLocalPosition(Vec3(x * grip, 0.02f, -0.05f));
        pose->grips[side] = &hand->transform();
        if (look.engine) {
            GameObject* peg =
                engine.CreateGameObject(side ? "PegRight" : "PegLeft", &mainBody->transform());
            peg->transform().SetLocalPosition(Vec3(x * 0.2f, r + 0.05f - lift, 0.0f));
            pose->feet[side] = &peg->transform();
        }
    }
    rider->AddComponent<kit::BikeRider>()->vehicle = body;
    rider->AddComponent<AudioSource>();  // the rider's cry when thrown off
    rider->SetActive(false);

    GameObject* trigger =
        EntryTrigger(engine, *bike, "EnterTrigger", Vec3(0.0f, kTriggerFloor + 0.85f - lift, 0.0f),
                     Vec3(2.4f, 1.7f, look.wheelbase + 2.0f));
    AddTagger<citydrive::ChangeTag>(*trigger, look.triggerTag);
    // The rider's side stand side, where the rider steps off.
    GameObject* stepOff =
        ExitPoint(engine, *bike, "DriverTransform", Vec3(-1.0f, 0.1f - lift, 0.0f));
    GameObject* cone = Cone(engine, *bike, "ConeEffect", 2.6f - lift);
    MapMarker(*bike, look.icon, look.color);
    bike->AddComponent<kit::Damage>();

    // The drive model, off until mounted.
    auto* drive = bike->AddComponent<citydrive::BikeControl>();
    drive->activeControl = true;
    drive->bikeSetting = look.setting;
    drive->bikeSetting.hitGround = Surfaces();
    drive->bikeSetting.bikerMan = &rider->transform();
    drive->bikeSetting.MainBody = &mainBody->transform();
    drive->bikeSetting.bikeSteer = &steer->transform();
    drive->bikeWheels.wheels = {&front, &back, front.parent(), back.parent()};
    drive->bikeWheels.setting.Radius = r;
    drive->bikeWheels.setting.Weight = look.mass * 0.1f;
    drive->bikeWheels.setting.Distance = 0.2f;
    drive->bikeParticles.brakeParticlePrefab = WheelDustPrefab();
    const Vec3 exhaust(0.12f, r + 0.1f - lift, -look.frameSize.z * 0.5f);
    if (look.engine) {
        GameObject* light = engine.CreateGameObject("BrakeLight", &mainBody->transform());
        light->transform().SetLocalPosition(Vec3(0.0f, r + look.frameSize.y - lift, -half - 0.1f));
        auto* lamp = light->AddComponent<Light>();
        lamp->type = LightType::Point;
        lamp->color = Color(1.0f, 0.1f, 0.05f, 1.0f);
        lamp->range = 4.0f;
        lamp->intensity = 0.0f;
        Block(engine, light->transform(), "Lamp", Vec3(0), Vec3(0.16f, 0.08f, 0.04f),
              Paint(look.name + "Lamp", Color(0.8f, 0.05f, 0.05f, 1.0f)));
        light->SetActive(false);  // lit while ridden
        drive->bikeLights.brakeLights = {lamp};

        GameObject* sounds = engine.CreateGameObject("Sounds", &bike->transform());
        BikeSoundsFor(engine, sounds->transform(), drive->bikeSounds);
        const Color boost(1.0f, 0.55f, 0.1f, 1.0f), nitro(0.3f, 0.6f, 1.0f, 1.0f);
        drive->bikeParticles.shiftParticle1 =
            Sparks(engine, mainBody->transform(), "BoostLeft", exhaust * Vec3(-1, 1, 1), boost);
        drive->bikeParticles.shiftParticle2 =
            Sparks(engine, mainBody->transform(), "BoostRight", exhaust, boost);
        drive->bikeParticles.Effectfornaitro1 =
            Sparks(engine, mainBody->transform(), "NitroLeft", exhaust * Vec3(-1, 1, 1), nitro);
        drive->bikeParticles.Effectfornaitro2 =
            Sparks(engine, mainBody->transform(), "NitroRight", exhaust, nitro);
    }
    drive->SetEnabled(false);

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

// The bicycle's crank between the wheels, with a pedal on each side.
void AddPedals(Engine& engine, GameObject& bicycle, const TwoWheelerTuning& look) {
    Transform* body = bicycle.transform().Find("MainBody");
    GameObject* crank = engine.CreateGameObject("Crank", body ? body : &bicycle.transform());
    crank->transform().SetLocalPosition(Vec3(0.0f, look.wheelRadius - kBikeRootHeight, 0.05f));
    const MaterialPtr metal = Paint(look.name + "Crank", Color(0.25f, 0.25f, 0.27f, 1.0f));
    Block(engine, crank->transform(), "Arm", Vec3(0), Vec3(0.04f, 0.34f, 0.04f), metal);
    auto pedalAt = [&](const char* name, float x, float y) {
        GameObject* pedal = engine.CreateGameObject(name, &crank->transform());
        pedal->transform().SetLocalPosition(Vec3(x, y, 0.0f));
        Block(engine, pedal->transform(), "Block", Vec3(0), Vec3(0.1f, 0.03f, 0.08f), metal);
        return pedal;
    };
    auto* padel = crank->AddComponent<citydrive::Padel>();
    padel->linkToBike = bicycle.GetComponent<citydrive::BikeControl>();
    padel->pedalLeft = pedalAt("PedalLeft", -0.1f, -0.17f);
    padel->pedalRight = pedalAt("PedalRight", 0.1f, 0.17f);
    if (auto* rider = bicycle.GetComponentInChildren<kit::RiderFigure>(true)) {
        rider->feet[0] = &padel->pedalLeft->transform();
        rider->feet[1] = &padel->pedalRight->transform();
    }
    padel->SetEnabled(false);  // the get-on switch starts it
}

// ---- Helicopter -------------------------------------------------------------------------

GameObject* ParkedHelicopter(Engine& engine, const HelicopterTuning& tuning,
                             const CityPlacement& pad) {
    GameObject* heli = engine.CreateGameObject(tuning.name);
    // Built asleep so nothing starts before every part is there and the controls are off.
    heli->SetActive(false);
    heli->transform().SetPositionAndRotation(pad.position, pad.rotation);
    auto* body = heli->AddComponent<Rigidbody>();
    body->SetMass(tuning.mass);
    body->SetAngularDrag(tuning.angularDrag);
    body->SetKinematic(true);  // on the pad until the game manager makes it dynamic

    const MaterialPtr paint = Paint(tuning.name + "Paint", tuning.color);
    const MaterialPtr dark = Paint("HelicopterMetal", Color(0.2f, 0.2f, 0.22f, 1.0f));
    const Vec3 cabinCentre(0.0f, 1.4f, 0.4f);
    const Vec3 cabinSize(2.0f, 1.8f, 4.2f);
    const Vec3 boomCentre(0.0f, 1.8f, -3.6f);
    const Vec3 boomSize(0.45f, 0.45f, 4.0f);
    Model(engine, heli->transform(), "Cabin", HelicopterBodyModel(), Vec3(0.0f), paint);
    Model(engine, heli->transform(), "Cockpit", HelicopterCockpitModel(), Vec3(0.0f), dark);
    engine.CreateGameObject("PilotEye", &heli->transform())
        ->transform()
        .SetLocalPosition(kHelicopterPilotEye);
    GameObject* colliders = engine.CreateGameObject("Colliders", &heli->transform());
    BoxShape(engine, colliders->transform(), "CabinCollider", cabinCentre, cabinSize);
    BoxShape(engine, colliders->transform(), "BoomCollider", boomCentre, boomSize);
    for (float x : {-1.0f, 1.0f}) {
        const Vec3 skidCentre(x, 0.08f, 0.4f);
        const Vec3 skidSize(0.14f, 0.16f, 3.8f);
        BoxShape(engine, colliders->transform(), x < 0 ? "SkidLeftCollider" : "SkidRightCollider",
                 skidCentre, skidSize);
    }

    GameObject* mainRotor = engine.CreateGameObject("MainRotor", &heli->transform());
    mainRotor->transform().SetLocalPosition(Vec3(0.0f, 2.55f, 0.4f));
    Model(engine, mainRotor->transform(), "Blades", MainRotorModel(), Vec3(0), dark);
    auto* mainSpin = mainRotor->AddComponent<kit::RotorController>();
    mainSpin->SetEnabled(false);

    GameObject* tailRotor = engine.CreateGameObject("TailRotor", &heli->transform());
    tailRotor->transform().SetLocalPosition(Vec3(0.3f, 2.0f, -5.6f));
    Model(engine, tailRotor->transform(), "Blades", TailRotorModel(), Vec3(0), dark);
    auto* tailSpin = tailRotor->AddComponent<kit::RotorController>();
    tailSpin->axis = Vec3(1.0f, 0.0f, 0.0f);
    tailSpin->maxSpeed = tuning.tailRotorMaxSpeed;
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
    MapMarker(*heli, "heli", tuning.color);
    heli->AddComponent<kit::Damage>();
    heli->SetActive(true);
    return heli;
}

}  // namespace

GameObject* CarShadowPlane(Engine& engine, std::string name, const kit::CarBlueprint& bp) {
    auto look = Paint("CarShadow", Color(0.0f, 0.0f, 0.0f, 0.9f));
    look->blendMode = BlendMode::Transparent;
    GameObject* plane = CreatePrimitive(engine, PrimitiveType::Plane, nullptr, look);
    plane->SetName(std::move(name));
    // The plane primitive is 10 m square.
    plane->transform().SetLocalScale(Vec3(bp.bodySize.x * 0.115f, 1.0f, bp.bodySize.z * 0.11f));
    plane->SetActive(false);
    return plane;
}

namespace {

// Added last, once the car's entry trigger and (on the tank) its launcher exist, which it
// finds for itself.
void AddVehicleProperties(GameObject& car, citydrive::CarNames model) {
    auto* properties = car.AddComponent<citydrive::VehicleProperties>();
    properties->CurrentcarName = model;
    properties->TpsPosition = car.transform().Find("TpsPosition");
    properties->ConeEffect = &car.transform().Find("ConeEffect")->gameObject();
    properties->NotShowAdForSit = true;
}

// A soft dark blob under the car, switched on while it is driven.
void AddShadow(Engine& engine, GameObject& car, const kit::CarBlueprint& bp) {
    GameObject* plane = CarShadowPlane(engine, car.name() + "Shadow", bp);
    auto* shadow = car.AddComponent<citydrive::CarShadow>();
    shadow->ombrePlane = &plane->transform();
    shadow->layerMask = engine.layers().GetMask({"Default", "road"});
    shadow->SetEnabled(false);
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

GameObject* BuildCityCar(Engine& engine, const CarTuning& look, const CityPlacement& spot,
                         kit::CarCamera& camera) {
    GameObject* car = ParkedCar(engine, look, spot, camera);
    MapMarker(*car, look.icon, look.blueprint.color);
    AddVehicleProperties(*car, look.model);
    AddShadow(engine, *car, look.blueprint);
    return car;
}

GameObject* BuildTwoWheeler(Engine& engine, const TwoWheelerTuning& look,
                            const CityPlacement& spot) {
    GameObject* bike = ParkedTwoWheeler(engine, look, spot);
    if (!look.engine)
        AddPedals(engine, *bike, look);
    return bike;
}

GameObject* BuildHelicopter(Engine& engine, const HelicopterTuning& tuning,
                            const CityPlacement& pad) {
    return ParkedHelicopter(engine, tuning, pad);
}

int ChosenSelectionIndex() {
    const int chosen = DrivableSelection();
    const int count = static_cast<int>(Content().selection.items.size());
    return chosen >= 0 && chosen < count ? chosen : 0;
}

const SelectionItem& ChosenSelectionItem() {
    return Content().selection.items[size_t(ChosenSelectionIndex())];
}

GameplayVehicles BuildVehicles(Engine& engine, const CityLayout& city) {
    const VehicleTunings& tunings = Content().vehicles;
    const VehiclePlacements& places = Content().placements.vehicles;
    GameplayVehicles built;

    GameObject* carRig = kit::CreateCarCameraRig(engine, "CarCamera");
    auto* carCamera = carRig->GetComponent<kit::CarCamera>();
    carCamera->SetFarClip(800.0f);
    // The shake a firing nitro switches on (CarNitro); still until then.
    if (engine::Camera* view = carCamera->cam())
        view->gameObject().AddComponent<CameraNoise>();
    carRig->SetActive(false);
    built.carCamera = carRig;

    // The kerb-lane spots next to the start, listed against the lane's direction: the car
    // takes the one at the head of the row, so it can drive straight off; the tank behind
    // it, then the motorbike and the bicycle.
    const auto& spots = city.parkingSpots;
    auto spot = [&](int i) {
        return spots.empty() ? city.playerStart
                             : spots[std::min(static_cast<size_t>(i), spots.size() - 1)];
    };

    // The player's car is the selection item chosen in the menu, under the kerb row's name.
    CarTuning playerCar = ChosenSelectionItem().car;
    playerCar.blueprint.name = tunings.car.blueprint.name;
    built.car = ParkedCar(engine, playerCar, spot(places.car), *carCamera);
    MapMarker(*built.car.Get(), playerCar.icon, playerCar.blueprint.color);
    built.tank = ParkedTank(engine, tunings.tank, tunings.rocket, tunings.turret, spot(places.tank),
                            *carCamera);
    MapMarker(*built.tank.Get(), tunings.tank.icon, tunings.tank.blueprint.color);
    AddVehicleProperties(*built.car.Get(), playerCar.model);
    AddShadow(engine, *built.car.Get(), playerCar.blueprint);

    // More cars to choose from, parked on the plaza.
    const std::vector<CityPlacement> plaza =
        PlazaParking(city, static_cast<int>(tunings.plazaCars.size()));
    for (size_t i = 0; i < plaza.size(); ++i) {
        built.extraCars.push_back(BuildCityCar(engine, tunings.plazaCars[i], plaza[i], *carCamera));
    }
    AddVehicleProperties(*built.tank.Get(), tunings.tank.model);

    // The touring motorbike and the bicycle behind it in the row, and a lighter, quicker
    // sports bike behind the bicycle, out of everyone's way.
    built.motorbike = BuildTwoWheeler(engine, tunings.motorbike, spot(places.motorbike));
    built.bicycle = BuildTwoWheeler(engine, tunings.bicycle, spot(places.bicycle));
    CityPlacement behind = spot(places.sportBike);
    behind.position -= math::Forward(behind.rotation) * places.sportBikeBack;
    ParkedTwoWheeler(engine, tunings.sportBike, behind);

    built.helicopter = ParkedHelicopter(engine, tunings.helicopter, city.helipad);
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
