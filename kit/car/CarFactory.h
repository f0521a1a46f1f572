#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"

#include <memory>
#include <string>

namespace engine {
class Engine;
class Mesh;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

class CarControls;

// The measures of a car built by CreateCar. The root's origin is on the ground under the
// middle of the car; +Z is forward.
struct CarBlueprint {
    std::string name = "Car";
    engine::Color color{0.75f, 0.1f, 0.1f, 1.0f};
    engine::Vec3 bodySize{1.8f, 0.7f, 4.3f};
    float wheelbase = 2.6f;
    float track = 1.6f;
    float wheelRadius = 0.36f;
    float wheelWidth = 0.25f;
    float mass = 1350.0f;
    // The looping engine sound and the nitro's roar; without them the car is silent.
    engine::ClipRef engineSound = nullptr;
    engine::ClipRef nitroSound = nullptr;
    // The car's look, when the game has models for it: one mesh for the bodywork in the
    // root's frame (painted with `color`), one for a wheel centred on its hub with the axle
    // along X. Without them the body and cabin are plain blocks and the wheels plain discs.
    // Looks only: the colliders are the same boxes either way.
    std::shared_ptr<const engine::Mesh> bodyModel = nullptr;
    std::shared_ptr<const engine::Mesh> wheelModel = nullptr;
};

// A drivable car: a rigid body with CarController and CarCameraConfig on the root, the
// chassis object ("Chassis", with CarChassis and the colliders under "Chassis/Colliders"),
// the body's look, four wheels under "Wheels" (a WheelCollider and a CarWheel each, with the
// tyre model below) and "All Audio Sources" with the engine and nitro sounds.
engine::GameObject* CreateCar(engine::Engine& engine, const CarBlueprint& blueprint = {},
                              engine::Vec3 position = engine::Vec3(0.0f),
                              engine::Quat rotation = engine::Quat(1.0f, 0.0f, 0.0f, 0.0f),
                              engine::Transform* parent = nullptr);

// The car camera rig: CarCamera on the root, the nitro's screen effect as its first child
// ("NitroEffect", hidden) and the picture's Camera (tagged "MainCamera") on its child "Camera".
engine::GameObject* CreateCarCameraRig(engine::Engine& engine, std::string name = "CarCamera",
                                       engine::Transform* parent = nullptr);

// The scene's skid-mark strip.
engine::GameObject* CreateSkidMarks(engine::Engine& engine, std::string name = "SkidMarks");

// The on-screen car controls under `parent` (a canvas or a group on one), laid out for the
// 1920x1080 reference canvas: pedals and buttons on the right, steering on the left.
CarControls* CreateCarControls(engine::Transform& parent, std::string name = "CarControls");

}  // namespace kit
