#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicles/BikeControl.h"
#include "kit/driving/DriveControls.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <string>

namespace citydrive::testing {

// A flat street and one motorbike on it, built the way the city's are: a frame, a leaning
// body, two axles with their wheels, brake light, engine layers and a wheel-dust template. No
// game manager (simple mode) and no input device: the tests write the bike's controls record
// as the player's keys would, and the drive model reads nothing else.
class BikeFixture : public engine::testing::EngineFixture {
  public:
    // The bike's origin sits this high over the ground, so the drive model's centre of mass
    // (0.6 m under the origin) lies just above the tyres' contact.
    static constexpr float kRootHeight = 0.62f;

    BikeFixture() {
        using namespace engine;
        ground = Create("Street");
        ground->SetTag("street");
        ground->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(2000.0f, 1.0f, 2000.0f));
    }

    // The keys' meaning in the record: "Vertical" the pedals, "Horizontal" the steering,
    // Space the hand brake, Shift the boost, PageUp/PageDown the gears, N the nitro.
    void SetAxis(const std::string& axis, float value) {
        kit::DriveControls& c = drive->controls;
        if (axis == "Vertical") {
            c.throttle = std::max(value, 0.0f);
            c.brake = std::max(-value, 0.0f);
        } else if (axis == "Horizontal") {
            c.steer = value;
        }
    }
    void SetKey(const std::string& key, bool down) {
        kit::DriveControls& c = drive->controls;
        if (key == "Space")
            c.handBrake = down;
        else if (key == "LeftShift" || key == "RightShift")
            c.boost = down;
        else if (key == "PageUp")
            c.gearUp = down;
        else if (key == "PageDown")
            c.gearDown = down;
        else if (key == "N")
            c.nitro = down;
    }
    void PressKey(const std::string& key) {
        SetKey(key, true);
        StepFrame();
        SetKey(key, false);
    }

    // A bike at `at`, heading along +Z; `tune` may change its settings before it wakes.
    template <typename Tune>
    BikeControl* BuildBike(engine::Vec3 at, Tune&& tune) {
        using namespace engine;
        GameObject* root = Create("Motorbike");
        root->SetActive(false);
        root->transform().SetPosition(at + Vec3(0.0f, kRootHeight, 0.0f));
        body = root->AddComponent<Rigidbody>();
        body->SetMass(200.0f);
        // Above the parking's ground ray, which starts a little over the origin.
        Child(*root, "Frame", Vec3(0.0f, 0.55f, 0.0f))
            ->AddComponent<BoxCollider>()
            ->SetSize(Vec3(0.35f, 0.45f, 1.5f));
        mainBody = Child(*root, "MainBody");
        handlebar = Child(*mainBody, "Handlebar", Vec3(0.0f, 1.0f, 0.5f));
        GameObject* axleFront = Child(*root, "AxleFront", Vec3(0.0f, 0.32f - kRootHeight, 0.7f));
        GameObject* axleBack = Child(*root, "AxleRear", Vec3(0.0f, 0.32f - kRootHeight, -0.7f));
        frontWheel = Child(*axleFront, "Front");
        rearWheel = Child(*axleBack, "Rear");
        GameObject* lamp = Child(*mainBody, "BrakeLight", Vec3(0.0f, 0.8f, -0.8f));
        light = lamp->AddComponent<Light>();
        light->intensity = 0.0f;

        drive = root->AddComponent<BikeControl>();
        drive->activeControl = true;
        drive->bikeWheels.wheels = {&frontWheel->transform(), &rearWheel->transform(),
                                    &axleFront->transform(), &axleBack->transform()};
        drive->bikeWheels.setting.Radius = 0.32f;
        drive->bikeWheels.setting.Weight = 20.0f;
        drive->bikeSetting.MainBody = &mainBody->transform();
        drive->bikeSetting.bikeSteer = &handlebar->transform();
        drive->bikeSetting.springs = 12000.0f;
        drive->bikeSetting.dampers = 1500.0f;
        drive->bikeSetting.stiffness = 4.0f;
        drive->bikeSetting.hitGround = {BikeControl::HitGround{}};
        drive->bikeLights.brakeLights = {light};
        for (auto field :
             {&BikeControl::BikeSounds::IdleEngine, &BikeControl::BikeSounds::LowEngine,
              &BikeControl::BikeSounds::HighEngine, &BikeControl::BikeSounds::nitro,
              &BikeControl::BikeSounds::switchGear}) {
            auto* source = Child(*root, "Sound")->AddComponent<AudioSource>();
            source->playOnAwake = false;
            drive->bikeSounds.*field = source;
        }
        drive->bikeParticles.brakeParticlePrefab =
            Prefab{"Dust", [](GameObject& r) { r.AddComponent<ParticleSystem>(); }};
        tune(*drive);
        root->SetActive(true);
        bike = root;
        return drive;
    }
    BikeControl* BuildBike(engine::Vec3 at = engine::Vec3(0.0f)) {
        return BuildBike(at, [](BikeControl&) {});
    }

    engine::GameObject* Child(engine::GameObject& parent, const std::string& name,
                              engine::Vec3 local = engine::Vec3(0.0f)) {
        engine::GameObject* child = Create(name, &parent.transform());
        child->transform().SetLocalPosition(local);
        return child;
    }

    // One frame of 20 ms: exactly one physics step, then the frame step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            StepFrame(0.02);
    }
    void RideFor(double seconds) { Step(int(seconds / 0.02 + 0.5)); }

    // Heading about +Y, and how far the bike is tipped from upright, in degrees.
    float Heading() const { return engine::math::Heading(bike->transform().forward()); }
    float Tilt() const { return engine::math::Angle(bike->transform().up(), engine::math::kUp); }
    // Puts the bike in motion along its heading with the speed figure `figure`.
    void Roll(float figure) { body->SetVelocity(bike->transform().forward() * (figure * 0.5f)); }

    engine::WheelCollider* Front() const { return drive->wheel(0).collider.Get(); }
    engine::WheelCollider* Rear() const { return drive->wheel(1).collider.Get(); }

    engine::GameObject* ground = nullptr;
    engine::GameObject* bike = nullptr;
    engine::GameObject* mainBody = nullptr;
    engine::GameObject* handlebar = nullptr;
    engine::GameObject* frontWheel = nullptr;
    engine::GameObject* rearWheel = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Light* light = nullptr;
    BikeControl* drive = nullptr;
};

}  // namespace citydrive::testing
