/*
 * Turns a rider's control record into wheel torque, braking, steering and rear grip. Awake builds
 * and tunes two wheel colliders. Each physics step then reads the controls, lets the gearbox act,
 * passes over the front and then the rear wheel, and afterwards computes engine RPM and torque
 * from what the passes gathered. The passes share slip, wantedRPM, w_rotate and grounded, so their
 * order matters. The crash flag, set by the rider's events, frees the body and swaps the wheel
 * colliders for plain ones from the next step.
 */
#include "game/vehicles/BikeControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/DebugDraw.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "engine/time/Time.h"
#include "game/core/VehicleHost.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/motorbike/BikeRider.h"
#include "kit/motorbike/SkidMarks.h"

#include <cmath>
#include <cstdlib>

namespace citydrive {

using namespace engine;

namespace {

constexpr float kMaxWantedRPM = 5500.0f;
constexpr float kRPMCeiling = 5500.0f;
constexpr float kRPMFallBack = 5200.0f;  // over the ceiling the engine drops back to this
constexpr float kEngineBrakeTorque = 3000.0f;
constexpr float kOverSpeedBrakeTorque = 2000.0f;
constexpr float kAirborneForce = 10000.0f;  // newtons down, per wheel off the ground
const Vec3 kAirborneCentreOfMass{0.0f, 0.2f, 0.0f};

// Edits local copies, so each curve has to be set back on the collider before the new stiffness
// counts. The slip and value points stay as Awake left them.
void SetStiffness(WheelCollider& collider, float stiffness) {
    WheelFrictionCurve forward = collider.forwardFriction();
    forward.stiffness = stiffness;
    collider.SetForwardFriction(forward);
    WheelFrictionCurve sideways = collider.sidewaysFriction();
    sideways.stiffness = stiffness;
    collider.SetSidewaysFriction(sideways);
}

}  // namespace

// ---- Set-up -----------------------------------------------------------------------------------

void BikeControl::Awake() {
    // ShiftDown's automatic branch simply decrements, and its guard stops at gear 0 only while
    // NeutralGear is false. Left true, it would let the index reach -1.
    if (bikeSetting.automaticGear)
        NeutralGear = false;
    myRigidbody = GetComponent<Rigidbody>();
    // The rest rotation is kept because FrameStep builds the steered handlebar from it each time
    // instead of turning the current pose further.
    if (Transform* handlebar = bikeSetting.bikeSteer.Get())
        SteerRotation = handlebar->localRotation();

    const ConnectWheel& connect = bikeWheels.wheels;
    // The front wheel steers and the rear one drives. A steer limit of 0 keeps the rear straight
    // in DriveStep's shared steering line.
    wheels[0] = SetWheelComponent(connect.wheelFront.Get(), connect.AxleFront.Get(), false,
                                  bikeSetting.maxSteerAngle, 0.0f);
    wheels[1] =
        SetWheelComponent(connect.wheelBack.Get(), connect.AxleBack.Get(), true, 0.0f, 0.0f);

    const WheelSetting& ws = bikeWheels.setting;
    for (WheelComponent& w : wheels) {
        WheelCollider* collider = w.collider.Get();
        if (!collider)
            continue;
        // Both wheels on the centre plane: the frame decides where the tyres touch, not the
        // meshes' sideways offsets.
        Vec3 local = collider->transform().localPosition();
        local.x = 0.0f;
        collider->transform().SetLocalPosition(local);

        collider->SetSuspensionDistance(ws.Distance);
        JointSpring spring = collider->suspensionSpring();
        spring.spring = bikeSetting.springs;
        spring.damper = bikeSetting.dampers;
        collider->SetSuspensionSpring(spring);
        collider->SetRadius(ws.Radius);
        collider->SetMass(ws.Weight);
        WheelFrictionCurve forward = collider->forwardFriction();
        forward.extremumSlip = 0.4f;
        forward.asymptoteSlip = 0.8f;
        forward.asymptoteValue = 0.5f;
        forward.stiffness = bikeSetting.stiffness;
        collider->SetForwardFriction(forward);
        WheelFrictionCurve sideways = collider->sidewaysFriction();
        sideways.extremumSlip = 0.2f;
        sideways.asymptoteSlip = 0.5f;
        sideways.asymptoteValue = 0.75f;
        sideways.stiffness = bikeSetting.stiffness;
        collider->SetSidewaysFriction(sideways);
    }

    // The rider tells us when it falls off and when it is seated again.
    if (Transform* rider = bikeSetting.bikerMan.Get())
        if (auto* bikeRider = rider->gameObject().GetComponent<kit::BikeRider>()) {
            // The events just set the flag. The next DriveStep changes the constraints and
            // colliders, and FrameStep stops balancing the bike while it is up.
            bikeRider->onCrash.AddListener([this] { crash = true; }, this);
            bikeRider->onReset.AddListener([this] { crash = false; }, this);
        }

    gizmoSource_ =
        DebugDraw::Of(engine()).AddSource([this](DebugDraw& draw) { DrawGizmos(draw); }, this);
}

// The record's pos_y is the collider node's own local height; the argument is kept for the
// callers that pass the one they know.
BikeControl::WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle,
                                                           bool drive, float maxSteer,
                                                           [[maybe_unused]] float pos_y) {
    WheelComponent record;
    record.wheel = wheel;
    record.axle = axle;
    record.drive = drive;
    record.maxSteer = maxSteer;
    if (!wheel) {
        log::Warn("BikeControl '{}': a wheel mesh is missing; that wheel has no collider",
                  gameObject().name());
        return record;
    }
    // The collider node hangs from the bike and not from the mesh, because WheelPass spins the
    // mesh while the collider must keep the frame's axes.
    GameObject* node =
        engine().CreateGameObject(wheel->gameObject().name() + "WheelCollider", &transform());
    node->transform().SetPositionAndRotation(wheel->position(), transform().rotation());
    record.collider = node->AddComponent<WheelCollider>();
    // The driven wheel lays skid marks on the scene's strip; the drive step switches them on
    // while it touches the ground.
    if (drive)
        node->AddComponent<kit::SkidMarks>()->SetEnabled(false);
    if (axle)
        record.startPos = axle->localPosition();
    record.pos_y = node->transform().localPosition().y;
    return record;
}

void BikeControl::OnEnable() {
    kit::DrivenVehicles::Join(*this);
}

void BikeControl::OnDisable() {
    kit::DrivenVehicles::Leave(*this);
    // Emptied so that a throttle held at dismount is not still in the record when the bike is
    // enabled again.
    controls = {};
}

void BikeControl::OnDestroy() {
    // The drawing callback captured this bike, so it must be withdrawn before the object goes.
    if (DebugDraw* draw = engine().FindSystem<DebugDraw>())
        draw->RemoveSource(gizmoSource_);
}

GameObject* BikeControl::wheelEffect(int index) const {
    return Particle[size_t(math::Clamp(index, 0, int(Particle.size()) - 1))].Get();
}

float BikeControl::LevelTime() const {
    return static_cast<float>(time().timeSinceLevelLoad);
}

// ---- Gear changes -----------------------------------------------------------------------------

void BikeControl::ShiftUp() {
    const float now = LevelTime();
    // The cast to int matters for an empty gear list: the last index becomes -1 and the shift is
    // refused, where unsigned arithmetic would wrap to a huge number.
    if (now < shiftDelay || currentGear >= int(bikeSetting.gears.size()) - 1)
        return;
    if (AudioSource* sound = bikeSounds.switchGear.Get(); sound && sound->isActiveAndEnabled())
        sound->Play();
    // In a manual box reverse and neutral share index 0, and NeutralGear tells them apart. Going
    // up runs (0, false), (0, true), (1, false), then gear 2 and on.
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        currentGear = 1;
        NeutralGear = false;
    } else {
        NeutralGear = true;  // from reverse to neutral: the gear index stays 0
    }
    shiftTime = 1.0f;
    shiftDelay = now + 1.0f;
}

void BikeControl::ShiftDown() {
    const float now = LevelTime();
    if (now < shiftDelay || (currentGear <= 0 && !NeutralGear))
        return;
    if (AudioSource* sound = bikeSounds.switchGear.Get(); sound && sound->isActiveAndEnabled())
        sound->Play();
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // neutral to reverse
    } else if (currentGear == 1) {
        if (!NeutralGear) {
            NeutralGear = true;
            currentGear = 0;
        }
    } else {
        --currentGear;
    }
    // EngineSound counts this down by 0.1 a step, holding back the high engine layer for about
    // twenty steps, twice as long as after ShiftUp. The lock of 0.1 s lets downshifts follow each
    // other quickly.
    shiftTime = 2.0f;
    shiftDelay = now + 0.1f;
}

// ---- The drive step ---------------------------------------------------------------------------

void BikeControl::FixedUpdate() {
    DriveStep(time().deltaTime);
}

// The record is the same whatever wrote it; the control mode decides only how fast the
// handlebar follows it and whether a crash cuts it off.
void BikeControl::ReadInput() {
    // With accel at 0 and no hand brake, WheelPass applies the engine brake torque, so a bike
    // without control does not roll freely.
    if (!activeControl) {
        steer = 0.0f;
        accel = 0.0f;
        brake = false;
        ShiftFront = false;
        return;
    }
    const ControlMode mode = VehicleHost::ControlModeOf(engine());
    if (mode != ControlMode::simple && mode != ControlMode::touch)
        return;
    if (mode == ControlMode::simple) {
        ShiftFront = false;
        accel = 0.0f;
        brake = false;
        if (crash) {
            steer = 0.0f;
            return;
        }
    }
    // Forward, or the back pedal (negative) when no forward is held at all.
    accel = controls.throttle != 0.0f ? controls.throttle : -controls.brake;
    // A fixed amount per step: full lock from the centre takes about 10 steps in simple mode and
    // 15 in touch mode.
    steer = math::MoveTowards(steer, controls.steer, mode == ControlMode::simple ? 0.1f : 0.07f);
    brake = controls.handBrake;
    ShiftFront = controls.boost;
}

void BikeControl::AutomaticGearbox() {
    const BikeSetting& s = bikeSetting;
    // Pulling back in first gear selects reverse only below speed 1. Above that the pull just
    // brakes, and taking this branch keeps the later ones from shifting.
    if (currentGear == 1 && accel < 0.0f) {
        if (speed < 1.0f)
            ShiftDown();
    } else if (currentGear == 0 && accel > 0.0f) {
        if (speed < 5.0f)
            ShiftUp();
    } else if (motorRPM > s.shiftUpRPM && accel > 0.0f && speed > 10.0f && !brake) {
        // The gap between the two RPM limits prevents hunting. With the default gears, a shift at
        // 4000 from ratio 9 to 6 heads for about 2670, well above the 1500 of the downshift.
        ShiftUp();
    } else if (motorRPM < s.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

void BikeControl::DriveStep(float dt) {
    Rigidbody* body = myRigidbody.Get();
    if (!body)
        return;
    const BikeSetting& s = bikeSetting;
    speed = 2.0f * glm::length(body->velocity());

    // Set again every step because WheelPass raises the centre of mass in the air; otherwise it
    // would stay raised after landing.
    if (crash) {
        body->SetConstraints(RigidbodyConstraints::None);
        body->SetCenterOfMass(Vec3(0.0f));
    } else {
        body->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        body->SetCenterOfMass(s.shiftCentre);
    }

    // The brake lights and the gearbox need the throttle's sign as the rider gave it, so they run
    // before the reverse handling below may flip accel.
    ReadInput();
    BrakeLights();
    if (s.automaticGear)
        AutomaticGearbox();

    if (speed < 1.0f)
        Backward = true;
    // With gears[0] at -10 the flip applies below speed 100. A pull of -1 becomes +1, so WheelPass
    // releases the brakes, and the negative ratio turns the torque backwards.
    const std::vector<float>& gears = s.gears;
    if (currentGear != 0)
        Backward = false;
    else if (Backward && !gears.empty() && speed < -10.0f * gears[0])
        accel = -accel;  // pulling back drives the reverse gear with a positive throttle

    // Smoothed target: from rest, full throttle gives 550 on the first step, 1045 on the second,
    // and closes in on 5500.
    wantedRPM = 0.9f * wantedRPM + 0.1f * kMaxWantedRPM * accel;

    float rpmSum = 0.0f;
    int counted = 0;
    WheelPass(wheels[0], false, dt, rpmSum, counted);
    WheelPass(wheels[1], true, dt, rpmSum, counted);

    if (counted >= 2)
        rpmSum /= float(counted);
    const int gear = gears.empty() ? 0 : math::Clamp(currentGear, 0, int(gears.size()) - 1);
    const float ratio = gears.empty() ? 0.0f : gears[size_t(gear)];
    // Blending in 5 percent per step makes the revs trail the wheel. A wheel held at 400 RPM with
    // ratio 9 brings the engine towards 3600.
    motorRPM = std::abs(rpmSum * ratio) * 0.05f + 0.95f * motorRPM;
    if (motorRPM > kRPMCeiling)
        motorRPM = kRPMFallBack;
    // At 3600 RPM, 3600 / 250 gives band 14 with efficiency 0.45; curTorque 120 and ratio 9 then
    // yield 486. Exactly 5500 gives 22, one past the table, hence the clamp.
    const int band = math::Clamp(int(motorRPM / efficiencyTableStep), 0, kEfficiencyBands - 1);
    const float driveTorque = curTorque * ratio * efficiencyTable[size_t(band)];

    for (WheelComponent& w : wheels) {
        WheelCollider* collider = w.collider.Get();
        if (!collider)
            continue;
        if (w.drive) {
            // wantedRPM caps the wheel's speed. The braking cases in WheelPass zero it, so a
            // turning wheel gets no torque while they apply.
            if (std::abs(collider->rpm()) > std::abs(wantedRPM)) {
                collider->SetMotorTorque(0.0f);
            } else {
                const float held = collider->motorTorque();
                if (brake || accel == 0.0f || NeutralGear) {
                    collider->SetMotorTorque(0.0f);
                } else if ((speed < s.LimitForwardSpeed && currentGear > 0) ||
                           (speed < s.LimitBackwardSpeed && currentGear == 0)) {
                    // Keeping nine tenths of the last torque builds the thrust up gradually: a
                    // steady 486 settles at ten times that, 4860.
                    collider->SetMotorTorque(driveTorque + 0.9f * held);
                } else {
                    collider->SetMotorTorque(0.0f);
                    // Has to follow the wheel passes, which write the brake torque themselves and
                    // would overwrite it.
                    collider->SetBrakeTorque(kOverSpeedBrakeTorque);
                }
            }
        }
        // With maxSteerAngle 30 the lock is full up to speed 30; at 90 the divisor is 3, so full
        // steer turns the wheel 10 degrees. The clamp needs maxSteerAngle to be at least 1.
        const float lockDivisor = math::Clamp(speed / s.maxSteerAngle, 1.0f, s.maxSteerAngle);
        collider->SetSteerAngle(steer * w.maxSteer / lockDivisor);
    }

    EngineSound();
}

void BikeControl::WheelPass(WheelComponent& w, bool rear, float dt, float& rpmSum, int& counted) {
    WheelCollider* collider = w.collider.Get();
    if (!collider)
        return;
    const BikeSetting& s = bikeSetting;
    // DriveStep has already returned if there is no rigidbody, so a new caller must make the same
    // test first.
    Rigidbody& body = *myRigidbody.Get();

    if (w.drive) {
        // In neutral, or with the hand brake held in reverse or first, the revs follow the
        // throttle and not the wheel, so the engine can rev while the bike is held.
        float value;
        if (NeutralGear)
            value = 2.0f * s.idleRPM * accel;
        else if (brake && currentGear <= 1)
            value = accel * s.idleRPM;
        else
            value = collider->rpm();
        rpmSum += value;
        ++counted;
    }

    // A fallen bike rolls on its plain wheel colliders, not on the suspension.
    collider->SetEnabled(!crash);
    if (Transform* mesh = w.wheel.Get())
        if (auto* plain = mesh->gameObject().GetComponent<Collider>())
            plain->SetEnabled(crash);

    // Negative accel brakes both wheels, the hand brake just the rear. With hand brake and full
    // throttle, slip closes one percent of its gap to slipBrake per step, which loosens the rear.
    const bool caseA = accel < 0.0f;
    const bool caseB = rear && brake && accel > 0.0f;
    const bool caseC = rear && brake && accel == 0.0f;
    if (caseA || caseC)
        slip += (1.0f - slip) * (speed > 1.0f ? 0.002f : 0.02f);
    else if (caseB)
        slip += (s.slipBrake - slip) * math::Clamp01(accel * 0.01f);
    if (caseA || caseB || caseC) {
        wantedRPM = 0.0f;
        collider->SetBrakeTorque(s.brakePower);
        // Going back to the last freely rolled angle on each braking step makes the drawn wheel
        // look locked.
        w.rotation = w_rotate;
    } else if (!brake && accel >= 0.0f) {
        collider->SetBrakeTorque(accel == 0.0f ? kEngineBrakeTorque : 0.0f);
        slip += (1.0f - slip) * 0.02f;
        w_rotate = w.rotation;
    }

    // A slip of 1 leaves the tuned grip and 3 leaves a third of it. slip starts at 0, so the floor
    // keeps the divisor above zero.
    if (rear)
        SetStiffness(*collider, s.stiffness / std::max(slip, 1e-3f));

    // Called from both passes, so with two colliders its dt rates act twice per step. The
    // curTorque it picks is used once the passes are done.
    Boost(dt);

    // One RPM is 6 degrees per second: 100 RPM over 0.02 s turns the mesh 12 degrees.
    w.rotation = math::Repeat(w.rotation + dt * collider->rpm() * 360.0f / 60.0f, 360.0f);
    if (Transform* mesh = w.wheel.Get())
        mesh->SetLocalRotation(math::Euler(w.rotation, 0.0f, 0.0f));

    Transform* axle = w.axle.Get();
    Vec3 p = axle ? axle->localPosition() : Vec3(0.0f);
    auto* skids = collider->gameObject().GetComponent<kit::SkidMarks>();
    const float travel = bikeWheels.setting.Distance;
    WheelHit hit;
    // The front pass always takes the else branch and clears grounded; the rear pass comes second
    // and decides the value that remains.
    if (rear && collider->GetGroundHit(hit)) {
        WheelEffects(w, 1, hit.collider.Get(), hit.sidewaysSlip, dt);
        if (Transform* mesh = w.wheel.Get()) {
            // Moves the axle so the drawn tyre meets the ground: a mesh centre 0.35 above the
            // contact with radius 0.3 lowers it by 0.05, within the suspension travel.
            p.y -= glm::dot(mesh->position() - hit.point, transform().up()) - collider->radius();
            p.y = math::Clamp(p.y, w.startPos.y - travel, w.startPos.y + travel);
        }
        body.SetAngularDrag(crash ? 0.0f : 10.0f);
        grounded = true;
        if (skids)
            skids->SetEnabled(true);
    } else {
        grounded = false;
        if (skids)
            skids->SetEnabled(false);
        if (GameObject* effect = Particle[rear ? 1 : 0].Get())
            if (auto* particles = effect->GetComponentInChildren<ParticleSystem>(true))
                particles->emission.enabled = false;
        p.y = w.startPos.y - travel;
        const WheelCollider* front = wheels[0].collider.Get();
        const WheelCollider* back = wheels[1].collider.Get();
        // Both wheels are asked, so a wheelie with the rear on the ground does not count as
        // flight. In full flight each pass adds its own force, 20000 N together.
        const bool anyContact = (front && front->isGrounded()) || (back && back->isGrounded());
        if (!anyContact) {
            body.SetCenterOfMass(kAirborneCentreOfMass);
            body.SetAngularDrag(1.0f);
            body.AddForce(Vec3(0.0f, -kAirborneForce, 0.0f));
        }
    }
    if (axle)
        axle->SetLocalPosition(p);
}

}  // namespace citydrive
