#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "kit/driving/DriveControls.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Engine;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace kit {

class CarWheel;

enum class CarDriveTrain { FrontWheels, RearWheels, AllWheels };

// The car: an engine with an automatic gearbox driving four (or more) wheel colliders, with
// brakes, hand brake, speed-sensitive steering, a fuel tank and a nitro tank.
//
// Input arrives in the controls record and only there: the car reads no device. While the
// player drives it (controllable, not driven from outside) the player's driver writes the
// record each frame; an AI or a script sets `externalController` and writes it itself. The
// boost fires the nitro.
//
// Pedals in reverse: once the car has nearly stopped, holding the brake engages reverse and
// the brake pedal drives backwards (the throttle then brakes), the way arcade cars do.
//
// Disabling the component parks the car: no drive, every wheel held by the hand brake.
class CarController : public engine::Behaviour, public DrivenVehicle {
  public:
    const engine::InspectableType* inspectable() const override;
    // The saved fuel of a car lives under VehicleName + this.
    static constexpr const char* kFuelKeySuffix = "FuelCapacity";

    // ---- Parts, set by the builder or the scene -------------------------------------------
    engine::Ref<CarWheel> frontLeftWheel;
    engine::Ref<CarWheel> frontRightWheel;
    engine::Ref<CarWheel> rearLeftWheel;
    engine::Ref<CarWheel> rearRightWheel;
    // More rear wheels (trucks, buses); they brake, hand-brake and drive like the rear pair.
    std::vector<engine::Ref<CarWheel>> extraRearWheels;
    // The object carrying the CarChassis component.
    engine::Ref<engine::GameObject> chassis;
    engine::Ref<engine::AudioSource> engineSound;
    engine::Ref<engine::AudioSource> nitroSound;

    // ---- Who drives -------------------------------------------------------------------------
    bool canControl = true;           // false: the record reads released
    bool externalController = false;  // an AI or a script writes the record
    // Driven by the player now: enabled (not parked), controllable, not driven from outside.
    bool playerDriven() const override {
        return isActiveAndEnabled() && canControl && !externalController;
    }

    // ---- Input: the record its driver writes; the boost fires the nitro while the throttle
    // is at least 0.2 ------------------------------------------------------------------------
    DriveControls controls;
    DriveControls& driveControls() override { return controls; }

    // ---- Engine -----------------------------------------------------------------------------
    float maxEngineTorque = 260.0f;  // newton metres at the peak of the torque curve
    float minEngineRPM = 900.0f;     // idle
    float maxEngineRPM = 7000.0f;    // the rev limiter
    float engineStartDelay = 0.8f;   // seconds of game time from the key to a running engine
    bool runEngineAtAwake = false;   // parked cars wait for the toggle

    // ---- Automatic gearbox ------------------------------------------------------------------
    std::vector<float> gearRatios{3.6f, 2.3f, 1.65f, 1.25f, 1.0f};
    float reverseGearRatio = 3.4f;
    float finalDriveRatio = 3.7f;
    float gearShiftUpRPM = 6200.0f;
    float gearShiftDownRPM = 3000.0f;
    float gearShiftingDelay = 0.25f;  // seconds without drive while a gear changes

    // ---- Drive and brakes -------------------------------------------------------------------
    CarDriveTrain driveTrain = CarDriveTrain::AllWheels;
    float maxspeed = 200.0f;              // km/h; the engine stops pushing beyond it
    float maxReverseSpeed = 40.0f;        // km/h
    float brakeTorque = 1500.0f;          // newton metres per wheel at full pedal
    float rearBrakeShare = 0.7f;          // rear wheels brake with this share of the torque
    float handbrakeTorque = 3000.0f;      // on the rear wheels (every wheel while parked)
    float engineBrakeTorque = 60.0f;      // per driven wheel when coasting with the engine on
    float handbrakeSidewaysGrip = 0.45f;  // rear grip share while the hand brake is pulled
    bool ABS = true;
    float ABSThreshold = 0.3f;      // forward slip at which the brakes let go a little
    float aerodynamicDrag = 0.45f;  // newtons per (m/s) squared

    // ---- Steering ---------------------------------------------------------------------------
    float steerAngle = 36.0f;  // degrees at a standstill
    float highspeedsteerAngle = 8.0f;
    float highspeedsteerAngleAtspeed = 140.0f;  // km/h at which the lock is down to the above
    float steeringSpeed = 160.0f;               // degrees per second the wheels turn

    // ---- Wheel look: camber in degrees, the tops leaning outwards -----------------------------
    float frontCamber = 0.0f;
    float rearCamber = 0.0f;

    // ---- Fuel -------------------------------------------------------------------------------
    float fuelCapacity = 100.0f;
    float fuel = 100.0f;
    // Per physics step the tank loses engine RPM / 10000 x this x the step.
    float fuelConsumptionRate = 0.25f;
    bool useFuelConsumption = true;
    // The car's model name; with it the fuel is saved and restored (empty: not saved).
    std::string VehicleName;
    bool isFuelEnd = false;  // set when the tank ran dry
    // Hooks for the game: the model name (asked whenever the controller is enabled and before
    // its first frame), whether consumption is paused now, and the tank's new fill 0..1
    // after every step of consumption and after a refill.
    std::function<std::string()> vehicleNameSource;
    std::function<bool()> fuelConsumptionPaused;
    std::function<void(float)> onFuelChanged;

    // ---- Nitro ------------------------------------------------------------------------------
    bool useNOS = true;
    float NoS = 100.0f;              // the tank, 0..100
    float nosConsumption = 25.0f;    // per second while firing
    float nosRegenerateTime = 0.0f;  // seconds since the nitro last fired
    float nosAcceleration = 5.0f;    // forward push while firing, m/s^2 whatever the mass
    float nosTorqueMultiplier = 1.5f;

    // ---- State ------------------------------------------------------------------------------
    float speed() const { return speed_; }  // km/h, forwards or backwards
    // Metres per second along the car's forward axis, negative when rolling backwards.
    float forwardSpeed() const { return forwardSpeed_; }
    float engineRPM() const { return engineRPM_; }
    // 1.. the number of forward gears, or -1 in reverse.
    int currentGear() const { return gear_; }
    bool changingGear() const { return shiftTimer_ > 0.0f; }
    bool engineRunning() const { return engineRunning_; }
    bool engineStarting() const { return engineStarting_; }
    bool nosActive() const { return nosActive_; }
    engine::Rigidbody* rigid() const;
    // The four wheels that are set, then the extra rear wheels. The view is the controller's
    // own list, refilled on every call (no allocation once it has grown): valid until the next.
    std::span<CarWheel* const> AllWheels() const;

    // ---- Operations -------------------------------------------------------------------------
    // Stops a running (or starting) engine, starts a stopped one.
    void KillOrStartEngine();
    // Starts after engineStartDelay; refused while the tank is dry.
    void StartEngine();
    void KillEngine();
    // Fills the tank, reports and saves it, and starts the engine after the start delay.
    void RefillFuel();
    // Reads the saved fuel of VehicleName (the capacity when nothing is saved).
    void RestoreFuel();
    // Sets the car back on its wheels where it is: upright, a little higher, standing still.
    void ResetCar();
    std::string FuelKey() const { return VehicleName + kFuelKeySuffix; }

    // The controllers enabled in this engine, in the order they were enabled.
    static std::vector<CarController*> EnabledControllers(engine::Engine& engine);
    // The same into `out`, for callers that poll every frame and keep their list.
    static void EnabledControllers(engine::Engine& engine, std::vector<CarController*>& out);
    // Every controller of this engine (the loaded scenes' and the persistent set's), asleep or
    // switched off too, in the order they were added, into `out`. What a search of the scenes
    // including inactive objects finds, without the walk.
    static void AllControllers(engine::Engine& engine, std::vector<CarController*>& out);

  protected:
    void Attached() override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void RefreshVehicleName();
    void HoldWheels();
    void StepEngine(float dt, float drive);
    void StepGearbox(float dt);
    void ApplyWheels(float drive, float braking, float handbrake);
    void StepSteering(float dt);
    void StepNitro(float dt, float throttle);
    void StepFuel(float dt);
    void SaveFuel();
    void UpdateSounds();
    std::span<CarWheel* const> DrivenWheels() const;
    bool IsFront(const CarWheel* wheel) const;
    float GearRatio() const;

    engine::Ref<engine::Rigidbody> rigid_;
    mutable std::vector<CarWheel*> allWheels_, drivenWheels_;
    std::string savedFuelName_, savedFuelKey_;
    float speed_ = 0.0f;
    float forwardSpeed_ = 0.0f;
    float engineRPM_ = 0.0f;
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    bool engineRunning_ = false;
    bool engineStarting_ = false;
    float startTimer_ = 0.0f;
    bool nosActive_ = false;
    float currentSteer_ = 0.0f;    // degrees at the front wheels
    float engineThrottle_ = 0.0f;  // the drive the engine got last step, for the sound
};

}  // namespace kit
