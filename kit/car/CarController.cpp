#include "kit/car/CarController.h"
#include "engine/core/Inspectable.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "engine/time/Time.h"
#include "kit/car/CarWheel.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float kMsToKmh = 3.6f;
// Below this forward speed (m/s) a held brake pedal engages reverse, and a held throttle
// takes the car out of it.
constexpr float kReverseSwitchSpeed = 0.5f;
constexpr float kPedalDown = 0.1f;
// Share of the gap to the wanted RPM the engine closes per second.
constexpr float kRevResponse = 10.0f;
// ABS lets the brake off to this share for a step once the tyre starts to lock.
constexpr float kAbsRelease = 0.3f;
constexpr float kSpeedLimiterBand = 5.0f;  // km/h

// The controllers of one engine: those enabled, for the on-screen controls, and every one,
// asleep or switched off too, so nothing has to walk the scene to find the cars.
class CarRegistry final : public engine::EngineSystem {
  public:
    explicit CarRegistry(engine::Engine& /*engine*/) {}
    std::vector<engine::Ref<CarController>> enabled;
    std::vector<engine::Ref<CarController>> all;

    void Join(CarController& car) {
        // Freed controllers read empty; they go when the list would otherwise grow.
        if (all.size() == all.capacity())
            std::erase_if(all, [](const engine::Ref<CarController>& c) { return !c; });
        all.push_back(&car);
    }
};

// A tyre's tread speed, km/h, positive rolling forward.
float TreadSpeed(const engine::WheelCollider& wheel) {
    return wheel.rpm() * wheel.radius() * 2.0f * math::kPi / 60.0f * kMsToKmh;
}

// Torque share along the rev range: rising to the peak at 60 % of the limiter, then falling
// off a little, so each gear pulls hardest in its middle.
float TorqueCurve(float rpm, float maxRpm) {
    const float r = maxRpm > 0.0f ? math::Clamp01(rpm / maxRpm) : 0.0f;
    return r < 0.6f ? math::Lerp(0.6f, 1.0f, r / 0.6f) : math::Lerp(1.0f, 0.75f, (r - 0.6f) / 0.4f);
}

}  // namespace

std::vector<CarController*> CarController::EnabledControllers(engine::Engine& engine) {
    std::vector<CarController*> live;
    EnabledControllers(engine, live);
    return live;
}

void CarController::EnabledControllers(engine::Engine& engine, std::vector<CarController*>& out) {
    out.clear();
    if (auto* registry = engine.FindSystem<CarRegistry>()) {
        std::erase_if(registry->enabled, [](const engine::Ref<CarController>& c) { return !c; });
        for (const auto& c : registry->enabled)
            out.push_back(c.Get());
    }
}

void CarController::AllControllers(engine::Engine& engine, std::vector<CarController*>& out) {
    out.clear();
    auto* registry = engine.FindSystem<CarRegistry>();
    if (!registry)
        return;
    std::erase_if(registry->all, [](const engine::Ref<CarController>& c) { return !c; });
    // As a scene search leaves them out: a controller or an object marked for destruction.
    for (const auto& c : registry->all)
        if (!c->IsPendingDestroy() && !c->gameObject().IsPendingDestroy())
            out.push_back(c.Get());
}

void CarController::Attached() {
    gameObject().engine().GetOrCreateSystem<CarRegistry>().Join(*this);
}

engine::Rigidbody* CarController::rigid() const {
    return rigid_.Get();
}

std::span<CarWheel* const> CarController::AllWheels() const {
    std::vector<CarWheel*>& wheels = allWheels_;
    wheels.clear();
    for (const auto* ref : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel})
        if (CarWheel* w = ref->Get())
            wheels.push_back(w);
    for (const auto& ref : extraRearWheels)
        if (CarWheel* w = ref.Get())
            wheels.push_back(w);
    return wheels;
}

std::span<CarWheel* const> CarController::DrivenWheels() const {
    std::vector<CarWheel*>& driven = drivenWheels_;
    driven.clear();
    for (CarWheel* w : AllWheels()) {
        const bool front = IsFront(w);
        if (driveTrain == CarDriveTrain::AllWheels ||
            (driveTrain == CarDriveTrain::FrontWheels && front) ||
            (driveTrain == CarDriveTrain::RearWheels && !front))
            driven.push_back(w);
    }
    return driven;
}

bool CarController::IsFront(const CarWheel* wheel) const {
    return wheel == frontLeftWheel.Get() || wheel == frontRightWheel.Get();
}

float CarController::GearRatio() const {
    if (gear_ < 0)
        return reverseGearRatio;
    if (gearRatios.empty())
        return 1.0f;
    return gearRatios[size_t(std::clamp(gear_ - 1, 0, int(gearRatios.size()) - 1))];
}

// ---- Lifecycle ------------------------------------------------------------------------------

void CarController::Awake() {
    rigid_ = GetComponent<engine::Rigidbody>();
    // Room for the wheel lists made once, so a new car's first step allocates nothing.
    allWheels_.reserve(4 + extraRearWheels.size());
    drivenWheels_.reserve(4 + extraRearWheels.size());
    if (runEngineAtAwake)
        engineRunning_ = true;
    NoS = std::clamp(NoS, 0.0f, 100.0f);
    // Disabled before it ever woke (a parked car built with its scene): OnDisable never runs
    // for it, so the wheels are held here.
    if (!enabled())
        HoldWheels();
}

void CarController::OnEnable() {
    engine().GetOrCreateSystem<CarRegistry>().enabled.push_back(this);
    DrivenVehicles::Join(*this);
    RefreshVehicleName();
}

void CarController::Start() {
    // The game's hooks are in place by now, whatever order the components were added in.
    RefreshVehicleName();
    RestoreFuel();
}

void CarController::OnDisable() {
    if (auto* registry = engine().FindSystem<CarRegistry>())
        std::erase_if(registry->enabled, [this](const engine::Ref<CarController>& c) {
            return !c || c.Get() == this;
        });
    DrivenVehicles::Leave(*this);
    controls = {};
    HoldWheels();
    nosActive_ = false;
    if (auto* s = engineSound.Get())
        s->Stop();
    if (auto* s = nitroSound.Get())
        s->Stop();
}

// Parked: nothing drives, every wheel is held.
void CarController::HoldWheels() {
    for (CarWheel* w : AllWheels()) {
        // Looked up here: before the wheels have woken they do not hold their collider yet.
        if (auto* wc = w->GetComponent<engine::WheelCollider>()) {
            wc->SetMotorTorque(0.0f);
            wc->SetBrakeTorque(handbrakeTorque);
            wc->SetSteerAngle(0.0f);
        }
    }
    currentSteer_ = 0.0f;
}

void CarController::RefreshVehicleName() {
    if (vehicleNameSource)
        VehicleName = vehicleNameSource();
}

// ---- Per frame ------------------------------------------------------------------------------

void CarController::Update() {
    for (CarWheel* w : AllWheels())
        w->camber = IsFront(w) ? frontCamber : rearCamber;
    if (!externalController && !canControl)
        controls = {};
    UpdateSounds();
}

void CarController::UpdateSounds() {
    if (auto* s = engineSound.Get()) {
        if (engineRunning_) {
            if (!s->isPlaying()) {
                s->loop = true;
                s->Play();
            }
            s->pitch = 0.6f + 1.4f * math::Clamp01(engineRPM_ / std::max(maxEngineRPM, 1.0f));
            s->volume = 0.35f + 0.65f * engineThrottle_;
        } else if (s->isPlaying()) {
            s->Stop();
        }
    }
}

// ---- Per physics step -----------------------------------------------------------------------

void CarController::FixedUpdate() {
    engine::Rigidbody* rb = rigid_.Get();
    if (!rb)
        return;
    const float dt = time().deltaTime;
    const Vec3 velocity = rb->velocity();
    forwardSpeed_ = glm::dot(velocity, transform().forward());
    speed_ = std::abs(forwardSpeed_) * kMsToKmh;

    if (engineStarting_) {
        startTimer_ -= dt;
        if (startTimer_ <= 0.0f) {
            engineStarting_ = false;
            engineRunning_ = true;
        }
    }
    if (fuel <= 0.0f) {
        controls.throttle = 0.0f;
        if (engineRunning_ || engineStarting_)
            KillEngine();
    }

    const float throttle = math::Clamp01(controls.throttle);
    const float brake = math::Clamp01(controls.brake);
    const float handbrake = controls.handBrake ? 1.0f : 0.0f;
    if (engineRunning_) {
        if (gear_ > 0 && brake > kPedalDown && throttle < kPedalDown &&
            forwardSpeed_ < kReverseSwitchSpeed) {
            gear_ = -1;
            shiftTimer_ = 0.0f;
        } else if (gear_ < 0 && throttle > kPedalDown && forwardSpeed_ > -kReverseSwitchSpeed) {
            gear_ = 1;
            shiftTimer_ = 0.0f;
        }
    }
    // In reverse the pedals swap roles; with the engine off the brake pedal only brakes.
    float drive = 0.0f;
    float braking = brake;
    if (engineRunning_) {
        drive = gear_ < 0 ? brake : throttle;
        braking = gear_ < 0 ? throttle : brake;
    }

    StepNitro(dt, throttle);
    StepEngine(dt, drive);
    StepGearbox(dt);
    ApplyWheels(drive, braking, handbrake);
    StepSteering(dt);

    const float airSpeed = glm::length(velocity);
    if (airSpeed > 0.5f)
        rb->AddForce(-velocity * airSpeed * aerodynamicDrag);

    StepFuel(dt);
}

void CarController::StepNitro(float dt, float throttle) {
    const bool firing = useNOS && controls.boost && throttle >= 0.2f && NoS > 2.0f;
    engine::AudioSource* sound = nitroSound.Get();
    if (firing) {
        NoS = std::max(0.0f, NoS - nosConsumption * dt);
        nosRegenerateTime = 0.0f;
        rigid_->AddForce(transform().forward() * nosAcceleration, engine::ForceMode::Acceleration);
        if (sound && !sound->isPlaying()) {
            sound->loop = true;
            sound->Play();
        }
    } else {
        nosRegenerateTime += dt;
        if (sound && sound->isPlaying())
            sound->Stop();
    }
    nosActive_ = firing;
}

void CarController::StepEngine(float dt, float drive) {
    float target = 0.0f;
    if (engineRunning_) {
        float wheelRpm = 0.0f;
        const std::span<CarWheel* const> driven = DrivenWheels();
        for (CarWheel* w : driven)
            if (engine::WheelCollider* wc = w->wheelCollider())
                wheelRpm += wc->rpm();
        if (!driven.empty())
            wheelRpm = std::abs(wheelRpm / float(driven.size())) * GearRatio() * finalDriveRatio;
        target = std::max(minEngineRPM, wheelRpm);
        // Pulling away the clutch slips, so the engine revs above what the wheels turn it.
        if ((gear_ == 1 || gear_ < 0) && !changingGear())
            target = std::max(target, minEngineRPM + drive * (0.5f * maxEngineRPM - minEngineRPM));
        target = std::min(target, maxEngineRPM);
    }
    engineRPM_ = math::Blend(engineRPM_, target, kRevResponse * dt);
    engineThrottle_ = drive;
}

void CarController::StepGearbox(float dt) {
    if (shiftTimer_ > 0.0f) {
        shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
        return;
    }
    if (!engineRunning_ || gear_ < 0 || gearRatios.empty())
        return;
    // Shift on the road speed, not on the wheels: spinning tyres (against a wall, on ice)
    // would otherwise shift up and down for ever.
    float radius = 0.0f;
    const std::span<CarWheel* const> driven = DrivenWheels();
    for (CarWheel* w : driven)
        if (engine::WheelCollider* wc = w->wheelCollider())
            radius += wc->radius();
    if (driven.empty() || radius <= 0.0f)
        return;
    radius /= float(driven.size());
    const float roadRpm = std::abs(forwardSpeed_) / radius * 60.0f / (2.0f * math::kPi) *
                          GearRatio() * finalDriveRatio;
    const int gears = int(gearRatios.size());
    if (roadRpm > gearShiftUpRPM && gear_ < gears) {
        ++gear_;
        shiftTimer_ = gearShiftingDelay;
    } else if (roadRpm < gearShiftDownRPM && gear_ > 1) {
        --gear_;
        shiftTimer_ = gearShiftingDelay;
    }
}

void CarController::ApplyWheels(float drive, float braking, float handbrake) {
    const float limit = gear_ < 0 ? maxReverseSpeed : maxspeed * (nosActive_ ? 1.15f : 1.0f);
    const float gearWay = gear_ < 0 ? -1.0f : 1.0f;
    const bool driving = engineRunning_ && drive > 0.0f;
    float engineTorque = 0.0f;
    if (driving && !changingGear()) {
        engineTorque = maxEngineTorque * TorqueCurve(engineRPM_, maxEngineRPM) * drive;
        if (nosActive_)
            engineTorque *= nosTorqueMultiplier;
        // The drive fades out over the last few km/h below the top speed, so the car settles
        // on it instead of surging against a hard cut.
        engineTorque *= math::Clamp01((limit - speed_) / kSpeedLimiterBand);
        if (engineRPM_ >= maxEngineRPM)
            engineTorque = 0.0f;
    }
    const std::span<CarWheel* const> driven = DrivenWheels();
    const float wheelTorque = driven.empty() ? 0.0f
                                             : engineTorque * GearRatio() * finalDriveRatio *
                                                   gearWay / float(driven.size());
    const bool coasting = engineRunning_ && drive < 0.05f && braking < 0.05f;
    // The drive fades on the road speed, but a driven tyre spun up beyond it keeps pushing
    // once it bites: in the limiter's band such a tyre is braked back to the road's speed.
    const bool inTheBand =
        driving && speed_ >= limit - kSpeedLimiterBand && forwardSpeed_ * gearWay > 0.0f;

    for (CarWheel* w : AllWheels()) {
        engine::WheelCollider* wc = w->wheelCollider();
        if (!wc)
            continue;
        const bool front = IsFront(w);
        const bool isDriven = std::find(driven.begin(), driven.end(), w) != driven.end();
        float motor = isDriven ? wheelTorque : 0.0f;
        float brakeNm = braking * brakeTorque * (front ? 1.0f : rearBrakeShare);
        if (ABS && brakeNm > 0.0f) {
            engine::WheelHit hit;
            if (wc->GetGroundHit(hit) && hit.forwardSlip * math::Sign(forwardSpeed_) > ABSThreshold)
                brakeNm *= kAbsRelease;
        }
        if (isDriven && coasting)
            brakeNm += engineBrakeTorque;
        if (isDriven && inTheBand && TreadSpeed(*wc) * gearWay > speed_ + kSpeedLimiterBand)
            brakeNm = std::max(brakeNm, brakeTorque);
        if (!front) {
            if (handbrake > 0.05f) {
                brakeNm = std::max(brakeNm, handbrake * handbrakeTorque);
                motor = 0.0f;
            }
            w->SetSidewaysGrip(math::Lerp(1.0f, handbrakeSidewaysGrip, handbrake));
        }
        wc->SetMotorTorque(motor);
        wc->SetBrakeTorque(brakeNm);
    }
}

void CarController::StepSteering(float dt) {
    const float lock = math::Lerp(steerAngle, highspeedsteerAngle,
                                  speed_ / std::max(highspeedsteerAngleAtspeed, 1.0f));
    const float target = std::clamp(controls.steer, -1.0f, 1.0f) * lock;
    currentSteer_ = math::MoveTowards(currentSteer_, target, steeringSpeed * dt);
    for (const auto* ref : {&frontLeftWheel, &frontRightWheel})
        if (CarWheel* w = ref->Get())
            if (engine::WheelCollider* wc = w->wheelCollider())
                wc->SetSteerAngle(currentSteer_);
}

void CarController::StepFuel(float dt) {
    if (!useFuelConsumption)
        return;
    if (fuelConsumptionPaused && fuelConsumptionPaused())
        return;
    fuel = std::clamp(fuel - engineRPM_ / 10000.0f * fuelConsumptionRate * dt, 0.0f,
                      std::max(fuelCapacity, 0.0f));
    const float fill = fuelCapacity > 0.0f ? fuel / fuelCapacity : 0.0f;
    if (onFuelChanged)
        onFuelChanged(fill);
    SaveFuel();
    if (fill <= 0.0f) {
        useFuelConsumption = false;
        isFuelEnd = true;
    }
}

// ---- Operations -----------------------------------------------------------------------------

void CarController::KillOrStartEngine() {
    if (engineRunning_ || engineStarting_)
        KillEngine();
    else
        StartEngine();
}

void CarController::StartEngine() {
    if (engineRunning_ || engineStarting_ || fuel <= 0.0f)
        return;
    if (engineStartDelay <= 0.0f) {
        engineRunning_ = true;
        return;
    }
    engineStarting_ = true;
    startTimer_ = engineStartDelay;
}

void CarController::KillEngine() {
    engineRunning_ = false;
    engineStarting_ = false;
    startTimer_ = 0.0f;
    if (auto* s = engineSound.Get())
        s->Stop();
}

void CarController::RefillFuel() {
    fuel = fuelCapacity;
    isFuelEnd = false;
    if (onFuelChanged)
        onFuelChanged(1.0f);
    SaveFuel();
    StartEngine();
}

void CarController::SaveFuel() {
    if (VehicleName.empty())
        return;
    // Saved every step while driving: the key is made again only when the name changes.
    if (savedFuelName_ != VehicleName) {
        savedFuelName_ = VehicleName;
        savedFuelKey_ = FuelKey();
    }
    engine().prefs().SetFloat(savedFuelKey_, fuel);
}

void CarController::RestoreFuel() {
    if (VehicleName.empty())
        return;
    fuel = std::clamp(engine().prefs().GetFloat(FuelKey(), fuelCapacity), 0.0f,
                      std::max(fuelCapacity, 0.0f));
}

void CarController::ResetCar() {
    engine::Transform& t = transform();
    Vec3 heading = t.forward();
    heading.y = 0.0f;
    if (glm::length(heading) < 1e-3f)
        heading = math::kForward;
    const float yaw = std::atan2(heading.x, heading.z) * math::kRad2Deg;
    const engine::Quat upright = math::Euler(0.0f, yaw, 0.0f);
    const Vec3 lifted = t.position() + Vec3(0.0f, 1.0f, 0.0f);
    if (engine::Rigidbody* rb = rigid_.Get()) {
        rb->SetPosition(lifted);
        rb->SetRotation(upright);
        rb->SetVelocity(Vec3(0.0f));
        rb->SetAngularVelocity(Vec3(0.0f));
    } else {
        t.SetPositionAndRotation(lifted, upright);
    }
    currentSteer_ = 0.0f;
}

const engine::InspectableType* CarController::inspectable() const {
    static const engine::InspectableType type{
        "CarController",
        {engine::Field<CarController>("speed", [](const CarController& c) { return c.speed(); }),
         engine::Field<CarController>("engineRPM",
                                      [](const CarController& c) { return c.engineRPM(); }),
         engine::Field<CarController>("currentGear",
                                      [](const CarController& c) { return c.currentGear(); }),
         engine::Field<CarController>("throttleInput",
                                      [](const CarController& c) { return c.controls.throttle; }),
         engine::Field<CarController>("fuel", [](const CarController& c) { return c.fuel; }),
         engine::Field<CarController>("NoS", [](const CarController& c) { return c.NoS; }),
         engine::Field<CarController>("nosActive",
                                      [](const CarController& c) { return c.nosActive(); }),
         engine::Field<CarController>("engineRunning",
                                      [](const CarController& c) { return c.engineRunning(); })}};
    return &type;
}

}  // namespace kit
