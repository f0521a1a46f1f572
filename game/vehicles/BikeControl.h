#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Types.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/time/Async.h"
#include "engine/ui/Color.h"
#include "kit/driving/DriveControls.h"
#include "kit/motorbike/FollowedBike.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Camera;
class Collider;
class DebugDraw;
class GameObject;
class Light;
class ParticleSystem;
class Rigidbody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace citydrive {

// The drive model of every rideable two-wheeler, motorbikes and the bicycle alike. It builds
// its own two wheel colliders and, every physics step while it is enabled (the player is on),
// turns its controls record (written by the player's driver while it is ridden) into drive and
// brake torque, steering and rear-wheel grip through a small engine with gears, RPM and a torque
// curve. Every frame it leans the visual body into turns, raises wheelies under boost, turns the
// handlebar, keeps the body upright and runs the nitro. It also drives the presentation: brake
// lights, wheel particles and skid sounds per surface, and the three-layer engine sound.
class BikeControl : public engine::Behaviour, public kit::FollowedBike, public kit::DrivenVehicle {
  public:
    // ---- Setting groups (scene values) -------------------------------------------------------
    struct ConnectWheel {
        engine::Ref<engine::Transform> wheelFront;  // the wheel meshes, spun about their X axis
        engine::Ref<engine::Transform> wheelBack;
        engine::Ref<engine::Transform> AxleFront;  // the nodes the meshes hang from
        engine::Ref<engine::Transform> AxleBack;
    };
    struct WheelSetting {
        float Radius = 0.3f;
        float Weight = 1000.0f;
        float Distance = 0.2f;  // suspension travel; also the axles' travel either side of rest
    };
    struct BikeWheels {
        ConnectWheel wheels;
        WheelSetting setting;
    };
    struct BikeLights {
        std::vector<engine::Ref<engine::Light>> brakeLights;
    };
    struct BikeSounds {
        engine::Ref<engine::AudioSource> IdleEngine;
        engine::Ref<engine::AudioSource> LowEngine;
        engine::Ref<engine::AudioSource> HighEngine;
        engine::Ref<engine::AudioSource> lowCrash;
        engine::Ref<engine::AudioSource> nitro;
        engine::Ref<engine::AudioSource> switchGear;
    };
    struct BikeParticles {
        engine::Prefab brakeParticlePrefab;  // the wheel effect; none while `build` is empty
        engine::Ref<engine::ParticleSystem> shiftParticle1;
        engine::Ref<engine::ParticleSystem> shiftParticle2;
        engine::Ref<engine::ParticleSystem> Effectfornaitro1;
        engine::Ref<engine::ParticleSystem> Effectfornaitro2;
    };
    // A ground surface, matched by the tag of the collider the rear wheel stands on.
    struct HitGround {
        std::string tag = "street";
        bool grounded = false;  // a continuous wheel effect while riding on it
        engine::ClipRef brakeSound;
        engine::ClipRef groundSound;
        engine::Color brakeColor = engine::colors::kWhite;
    };
    struct BikeSetting {
        bool showNormalGizmos = false;  // the body box and the centre of mass, for developers
        std::vector<HitGround> hitGround;
        engine::Ref<engine::Transform> bikerMan;  // the rider model, with its BikeRider
        std::vector<engine::Ref<engine::Transform>> cameraSwitchView;
        engine::Ref<engine::Transform> MainBody;   // the visual body that leans and wheelies
        engine::Ref<engine::Transform> bikeSteer;  // handlebar and fork, optional
        float maxWheelie = 80.0f;
        float speedWheelie = 30.0f;
        float slipBrake = 3.0f;
        float springs = 35000.0f;
        float dampers = 4000.0f;
        float bikePower = 120.0f;
        float shiftPower = 150.0f;
        float brakePower = 8000.0f;
        engine::Vec3 shiftCentre{0.0f, -0.6f, 0.0f};
        float maxSteerAngle = 30.0f;
        float maxTurn = 1.5f;
        float shiftDownRPM = 1500.0f;
        float shiftUpRPM = 4000.0f;
        float idleRPM = 700.0f;
        float stiffness = 1.0f;
        bool automaticGear = true;
        std::vector<float> gears{-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
        float LimitBackwardSpeed = 60.0f;
        float LimitForwardSpeed = 220.0f;
    };
    // One wheel at run time.
    struct WheelComponent {
        engine::Ref<engine::Transform> wheel;
        engine::Ref<engine::Transform> axle;
        engine::Ref<engine::WheelCollider> collider;
        engine::Vec3 startPos{0.0f};
        float rotation = 0.0f;
        float maxSteer = 0.0f;
        bool drive = false;
        float pos_y = 0.0f;
    };

    static constexpr int kEfficiencyBands = 22;

    // ---- Fields, in the order the game's tuning lists them -----------------------------------
    engine::Ref<engine::Component> mapPath;  // the route display's; not read here
    bool activeControl = false;
    // The record it is driven by: the player's, handed over every frame while it is ridden.
    kit::DriveControls controls;
    bool playerDriven() const override { return isActiveAndEnabled() && activeControl; }
    kit::DriveControls& driveControls() override { return controls; }
    float nitroSpeed = 200.0f;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;

  private:
    std::array<engine::Ref<engine::GameObject>, 4> Particle;  // wheel effects by wheel index

  public:
    BikeSetting bikeSetting;

  private:
    engine::Quat SteerRotation = engine::math::Identity();

  public:
    bool grounded = true;

  private:
    float MotorRotation = 0.0f;

  public:
    bool crash = false;
    float steer = 0.0f;
    bool brake = false;

  private:
    float slip = 0.0f;

  public:
    bool Backward = false;
    float steer2 = 0.0f;

  private:
    float accel = 0.0f;
    bool shifmotor = false;

  public:
    float curTorque = 100.0f;
    float powerShift = 100.0f;
    bool ShiftFront = false;

  private:
    float flipRotate = 0.0f;

  public:
    float speed = 0.0f;

  private:
    std::array<float, kEfficiencyBands> efficiencyTable{
        0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f, 1.0f, 0.95f, 0.8f,
        0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f,  0.05f};
    float efficiencyTableStep = 250.0f;
    float shiftDelay = 0.0f;
    float Pitch = 0.0f;
    float PitchDelay = 0.0f;
    float shiftTime = 0.0f;

  public:
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0.0f;

  private:
    float wantedRPM = 0.0f;
    float w_rotate = 0.0f;
    engine::Ref<engine::Rigidbody> myRigidbody;
    bool shifting = false;
    bool shiftingfrontup = false;

  public:
    float Wheelie = 0.0f;

  private:
    engine::Quat deltaRotation1 = engine::math::Identity();
    engine::Quat deltaRotation2 = engine::math::Identity();

  public:
    float accelFwd = 0.0f;  // written by the follow camera's on-screen hooks; not read here
    float accelBack = 0.0f;
    float steerAmount = 0.0f;

  private:
    std::array<WheelComponent, 2> wheels;  // [0] front, [1] rear

  public:
    float targetRotation = 0.0f;
    float zerospeed = 0.0f;
    float nitroDuration = 3.0f;
    // The keyboard's nitro key. The bike reads no keys: the player's driver maps N to the
    // record's nitro, which the bike fires on.
    engine::KeyCode nitroKey = engine::KeyCode::N;

  private:
    float currentNitroAmount = 0.0f;
    bool isNitroActive = false;

  public:
    engine::Ref<engine::Camera> camobject;

    // ---- Operations --------------------------------------------------------------------------
    // Gear changes; ignored (without a sound) too early after the last one or past the ends.
    void ShiftUp();
    void ShiftDown();
    WheelComponent SetWheelComponent(engine::Transform* wheel, engine::Transform* axle, bool drive,
                                     float maxSteer, float pos_y);

    // The nitro frame step: the key, the fill bar, the push and the camera zoom.
    void setnitro();
    // Starts the nitro: a launch along the heading, its effects and sound.
    void ActivateNitro() override;
    // Ends the nitro at once; the drag it raises is lowered and the effects stopped 1 s later.
    void DeactivateNitro();
    // The screens' nitro bar shows the share of the nitro left.
    void UpdateNitroFillBar();
    void ResetNitro();

    // What the mount and dismount switches show, start and stop: the idle, low and high engine
    // layers, the rider model, the first brake light, and the wheel effects made so far.
    void PlayEngineSounds(bool play);
    void ShowRider(bool show);
    void ShowFirstBrakeLight(bool show);
    void PlayWheelEffects();

    // The gauges of the follow camera.
    float GaugeSpeed() const override { return speed; }
    float GaugeRPM() const override { return motorRPM; }
    int GaugeGear() const override { return currentGear; }
    bool GaugeNeutral() const override { return NeutralGear; }

    // Read-only views of the run-time state, for the gauges of tools and for tests.
    float rearSlip() const { return slip; }
    float throttle() const { return accel; }
    float lean() const { return MotorRotation; }
    bool boostArmed() const { return shifmotor; }
    bool frontLifted() const { return shiftingfrontup; }
    float nitroLeft() const { return currentNitroAmount; }
    bool nitroActive() const { return isNitroActive; }
    float gearChangeHeldUntil() const { return shiftDelay; }
    const WheelComponent& wheel(int index) const { return wheels[size_t(index)]; }
    engine::GameObject* wheelEffect(int index) const;
    float efficiency(int band) const {
        return efficiencyTable[size_t(engine::math::Clamp(band, 0, kEfficiencyBands - 1))];
    }

    // The drive step and the frame step with an explicit time step: the engine calls them
    // from FixedUpdate and Update; the benchmark calls them directly.
    void DriveStep(float dt);
    void FrameStep(float dt);

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    float LevelTime() const;
    void ReadInput();
    void BrakeLights();
    void AutomaticGearbox();
    void WheelPass(WheelComponent& w, bool rear, float dt, float& rpmSum, int& counted);
    void Boost(float dt);
    void WheelEffects(WheelComponent& w, int index, const engine::Collider* ground,
                      float sidewaysSlip, float dt);
    void EngineSound();
    void CameraZoom(float dt);
    engine::Async DeactivateNitroTask(float dt);
    void DrawGizmos(engine::DebugDraw& draw) const;

    uint64_t gizmoSource_ = 0;
    // The record's buttons as the last frame step saw them: the gears and the nitro act on
    // the press.
    kit::DriveControls pressed_;
};

}  // namespace citydrive
