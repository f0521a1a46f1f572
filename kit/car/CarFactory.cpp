/*
 * Builds complete object trees in code: a drivable car, its camera rig, the skid-mark strip and
 * the touch controls. CreateCar works from the root down, placing the body, wheels and sounds in
 * the root's frame from the blueprint's measures, and finally hands the finished parts to the
 * controller. Small helpers make one block, collider, wheel or sound each. Looks and collision are
 * separate objects, so swapping a model leaves the physics as it was. The other builders follow
 * the same pattern of creating the objects first and then linking their components.
 */
#include "kit/car/CarFactory.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFactory.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarCameraEffect.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarControls.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/car/CarWheel.h"
#include "kit/car/SteeringWheel.h"

#include <memory>

namespace kit {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

// Suspension: 30 cm of travel with the spring's rest near the top, stiff enough that a
// loaded car still has half its travel left for bumps and landings.
constexpr float kSuspensionTravel = 0.3f;
constexpr engine::JointSpring kSpring{45000.0f, 4500.0f, 0.3f};
constexpr float kWheelMass = 20.0f;
// Where the wheel hangs from at rest, above its centre (travel left at rest).
constexpr float kRestHanging = 0.14f;
// The body's underside above the ground.
constexpr float kGroundClearance = 0.32f;
// The rear tyres grip a little more than the front ones: a car that runs wide when pushed
// is easier to drive than one that spins.
constexpr float kRearSidewaysGrip = 1.15f;

// Makes a new material on each call, so recolouring one car's paint leaves the other cars alone.
std::shared_ptr<engine::Material> Paint(std::string name, engine::Color color) {
    auto m = std::make_shared<engine::Material>(std::move(name));
    m->color = color;
    return m;
}

GameObject* Block(engine::Engine& engine, engine::Transform& parent, std::string name, Vec3 centre,
                  Vec3 size, std::shared_ptr<engine::Material> material) {
    GameObject* go =
        engine::CreatePrimitive(engine, engine::PrimitiveType::Cube, &parent, std::move(material));
    go->SetName(std::move(name));
    go->transform().SetLocalPosition(centre);
    go->transform().SetLocalScale(size);
    return go;
}

// The size goes to the collider and not to the object's scale, which stays at one.
void BoxShape(engine::Engine& engine, engine::Transform& parent, std::string name, Vec3 centre,
              Vec3 size) {
    GameObject* go = engine.CreateGameObject(std::move(name), &parent);
    go->transform().SetLocalPosition(centre);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetFriction(0.3f);  // bodywork scrapes along walls rather than catching on them
}

// Builds one wheel as three nested objects: the node with the collider at the suspension's mount,
// a pivot that CarWheel moves, and the tyre mesh. The tyre's own turn and scale sit below the
// pivot, so they survive when CarWheel overwrites the pivot's pose each frame.
CarWheel* Wheel(engine::Engine& engine, engine::Transform& parent, std::string name, Vec3 mount,
                const CarBlueprint& bp, bool rear, std::shared_ptr<engine::Material> rubber) {
    GameObject* node = engine.CreateGameObject(name, &parent);
    node->transform().SetLocalPosition(mount);
    auto* collider = node->AddComponent<engine::WheelCollider>();
    collider->SetRadius(bp.wheelRadius);
    collider->SetMass(kWheelMass);
    collider->SetSuspensionDistance(kSuspensionTravel);
    collider->SetSuspensionSpring(kSpring);
    // Works on a copy of the collider's curve, so its other values are kept; at the rear only the
    // stiffness rises, by 15 percent.
    engine::WheelFrictionCurve sideways = collider->sidewaysFriction();
    if (rear)
        sideways.stiffness *= kRearSidewaysGrip;
    collider->SetSidewaysFriction(sideways);
    // Added after the collider is set up, because CarWheel's Awake looks the collider up and keeps
    // its sideways curve as the base for later grip changes. A rear boost applied after that Awake
    // would be lost at the first change of grip.
    auto* wheel = node->AddComponent<CarWheel>();

    // The pivot takes the collider's pose; the tyre below it is the wheel's model (its axle
    // already along X), or the upright cylinder turned onto the axle.
    GameObject* pivot = engine.CreateGameObject(name + "Model", &node->transform());
    GameObject* tyre = engine::CreatePrimitive(engine, engine::PrimitiveType::Cylinder,
                                               &pivot->transform(), std::move(rubber));
    tyre->SetName("Tyre");
    if (bp.wheelModel) {
        tyre->GetComponent<engine::MeshFilter>()->sharedMesh = bp.wheelModel;
        // Mirrored on the left, so the rim's face is outward on both sides.
        if (mount.x < 0.0f)
            tyre->transform().SetLocalRotation(math::Euler(0.0f, 180.0f, 0.0f));
    } else {
        // The quarter turn about Z lays the upright cylinder's axis along X, the axle.
        tyre->transform().SetLocalRotation(math::Euler(0.0f, 0.0f, 90.0f));
        // The scale is set before the turn applies, so Y is the tyre's width here. The cylinder is
        // taken as one unit across and two tall: a radius of 0.36 and a width of 0.25 give a scale
        // of 0.72, 0.125, 0.72.
        tyre->transform().SetLocalScale(
            Vec3(bp.wheelRadius * 2.0f, bp.wheelWidth * 0.5f, bp.wheelRadius * 2.0f));
    }
    wheel->wheelModel = &pivot->transform();
    return wheel;
}

engine::AudioSource* Sound(engine::Engine& engine, engine::Transform& parent, std::string name,
                           engine::ClipRef clip, float volume) {
    GameObject* go = engine.CreateGameObject(std::move(name), &parent);
    auto* source = go->AddComponent<engine::AudioSource>();
    // Nothing plays on creation; the source loops once it is started, and the volume set here is
    // just its starting level.
    source->playOnAwake = false;
    source->loop = true;
    source->volume = volume;
    source->SetClip(std::move(clip));
    return source;
}

}  // namespace

GameObject* CreateCar(engine::Engine& engine, const CarBlueprint& bp, Vec3 position,
                      engine::Quat rotation, engine::Transform* parent) {
    GameObject* root = engine.CreateGameObject(bp.name, parent);
    // The pose is given in world space even under a parent. Everything below is placed locally, so
    // it follows the root.
    root->transform().SetPositionAndRotation(position, rotation);
    auto* body = root->AddComponent<engine::Rigidbody>();
    body->SetMass(bp.mass);

    // Chassis, its colliders and its look.
    GameObject* chassisObject = engine.CreateGameObject("Chassis", &root->transform());
    auto* chassis = chassisObject->AddComponent<CarChassis>();
    chassis->bodyMass = bp.mass;
    chassis->ApplyMass();
    // Heights count from the ground, where the root's origin lies. With the default body, 0.7
    // high, the centre is at 0.32 + 0.35 = 0.67 and the roofline of the lower box at 1.02.
    const Vec3 bodyCentre(0.0f, kGroundClearance + bp.bodySize.y * 0.5f, 0.0f);
    const Vec3 cabinSize(bp.bodySize.x * 0.86f, bp.bodySize.y * 0.75f, bp.bodySize.z * 0.5f);
    // Half of both heights added together rests the cabin exactly on the body. By default the
    // cabin is 0.525 high, its centre is at 0.67 + 0.6125 = 1.2825 and its underside at 1.02. It
    // sits slightly behind the middle, 0.215 back for a body 4.3 long.
    const Vec3 cabinCentre(0.0f, bodyCentre.y + (bp.bodySize.y + cabinSize.y) * 0.5f,
                           -bp.bodySize.z * 0.05f);
    GameObject* colliders = engine.CreateGameObject("Colliders", &chassisObject->transform());
    BoxShape(engine, colliders->transform(), "BodyCollider", bodyCentre, bp.bodySize);
    BoxShape(engine, colliders->transform(), "CabinCollider", cabinCentre, cabinSize);
    chassis->colliderParent = colliders;
    if (bp.bodyModel) {
        // A model is already in the root's frame and at full size, so its block stays at the
        // origin with a scale of one; the body's centre and size would shift and stretch it.
        GameObject* look = Block(engine, chassisObject->transform(), "Body", Vec3(0.0f), Vec3(1.0f),
                                 Paint(bp.name + "Paint", bp.color));
        look->GetComponent<engine::MeshFilter>()->sharedMesh = bp.bodyModel;
    } else {
        Block(engine, chassisObject->transform(), "Body", bodyCentre, bp.bodySize,
              Paint(bp.name + "Paint", bp.color));
        Block(engine, chassisObject->transform(), "Cabin", cabinCentre, cabinSize,
              Paint(bp.name + "Glass", engine::Color(0.15f, 0.2f, 0.25f, 1.0f)));
    }

    // Wheels.
    GameObject* wheels = engine.CreateGameObject("Wheels", &root->transform());
    // One material shared by the four tyres of this car; a change to it shows on all of them.
    auto rubber = Paint("Tyre", engine::Color(0.08f, 0.08f, 0.08f, 1.0f));
    const float x = bp.track * 0.5f;
    const float z = bp.wheelbase * 0.5f;
    // The mount lies above the hub by the travel left at rest. By default it is at 0.36 + 0.14 =
    // 0.5, so a wheel hanging 0.14 below it has its hub one radius up and its tread just on the
    // ground.
    const float y = bp.wheelRadius + kRestHanging;
    CarWheel* fl = Wheel(engine, wheels->transform(), "FrontLeft", {-x, y, z}, bp, false, rubber);
    CarWheel* fr = Wheel(engine, wheels->transform(), "FrontRight", {x, y, z}, bp, false, rubber);
    CarWheel* rl = Wheel(engine, wheels->transform(), "RearLeft", {-x, y, -z}, bp, true, rubber);
    CarWheel* rr = Wheel(engine, wheels->transform(), "RearRight", {x, y, -z}, bp, true, rubber);

    // Sounds.
    GameObject* audio = engine.CreateGameObject("All Audio Sources", &root->transform());
    engine::AudioSource* engineSound =
        Sound(engine, audio->transform(), "EngineSound", bp.engineSound, 0.6f);
    engine::AudioSource* nitroSound =
        Sound(engine, audio->transform(), "NitroSound", bp.nitroSound, 0.8f);

    // Added once the wheels, chassis and sounds exist, since it is given references to each of
    // them.
    auto* controller = root->AddComponent<CarController>();
    controller->frontLeftWheel = fl;
    controller->frontRightWheel = fr;
    controller->rearLeftWheel = rl;
    controller->rearRightWheel = rr;
    controller->chassis = chassisObject;
    controller->engineSound = engineSound;
    controller->nitroSound = nitroSound;
    root->AddComponent<CarCameraConfig>();
    return root;
}

GameObject* CreateCarCameraRig(engine::Engine& engine, std::string name,
                               engine::Transform* parent) {
    GameObject* root = engine.CreateGameObject(std::move(name), parent);
    // The rig's first child is the nitro's screen effect, shown while a nitro fires.
    engine.CreateGameObject("NitroEffect", &root->transform())->SetActive(false);
    // Must be created after the nitro effect, which has to stay the first child.
    GameObject* view = engine.CreateGameObject("Camera", &root->transform());
    view->SetTag(engine::Camera::kMainCameraTag);
    auto* camera = view->AddComponent<engine::Camera>();
    camera->farClipPlane = 250.0f;
    // The heavy vehicles' tremble, which the game switches on for them.
    view->AddComponent<CarCameraEffect>()->SetEnabled(false);
    // The rig component sits on the root and the camera on a child, so the two have separate
    // transforms.
    auto* rig = root->AddComponent<CarCamera>();
    rig->actualCamera = camera;
    return root;
}

GameObject* CreateSkidMarks(engine::Engine& engine, std::string name) {
    GameObject* go = engine.CreateGameObject(std::move(name));
    go->AddComponent<CarSkidMarks>();
    return go;
}

CarControls* CreateCarControls(engine::Transform& parent, std::string name) {
    engine::GameObject* group = engine::CreateContainer(parent, std::move(name));
    engine::Transform& t = group->transform();
    auto* controls = group->AddComponent<CarControls>();
    // Gas and brake are 210 apart and 180 wide, which leaves a gap of 30 between them, so one
    // thumb can slide across without pressing both.
    controls->gasPedal = engine::CreateHoldButton(t, "Gas", "GAS", {820, -330}, {180, 260});
    controls->brakePedal = engine::CreateHoldButton(t, "Brake", "BRAKE", {610, -380}, {180, 160});
    controls->handbrakeButton =
        engine::CreateHoldButton(t, "HandBrake", "HAND", {820, -60}, {150, 150});
    controls->nitroButton = engine::CreateHoldButton(t, "Nitro", "NOS", {610, -160}, {150, 150});
    controls->leftButton = engine::CreateHoldButton(t, "SteerLeft", "<", {-820, -360}, {200, 200});
    controls->rightButton =
        engine::CreateHoldButton(t, "SteerRight", ">", {-580, -360}, {200, 200});
    // Centred midway between the two arrows, at -700 between -820 and -580, and so lying over
    // them. That works because no scheme shows both.
    engine::Image* wheelImage = engine::CreateImage(t, "SteeringWheel", {-700, -290}, {380, 380},
                                                    engine::Color(0.2f, 0.2f, 0.2f, 0.8f));
    controls->steeringWheel = wheelImage->gameObject().AddComponent<SteeringWheel>();
    // Has to follow the assignments above, because widgets not yet assigned are skipped when the
    // scheme is shown. It hides the wheel right away instead of waiting for Start.
    controls->SetControlScheme(int(CarControlScheme::Arrows));
    return controls;
}

}  // namespace kit
