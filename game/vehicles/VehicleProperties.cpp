#include "game/vehicles/VehicleProperties.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/missions/ChangeTag.h"
#include "game/vehicles/GroundProbe.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"
#include "kit/weapons/WeaponLauncher.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr int kAudioDelayMs = 2000;
constexpr int kAirborneHoldMs = 500;

}  // namespace

void VehicleProperties::Awake() {
    if (!Rb)
        Rb = GetComponent<Rigidbody>();
    if (!controller)
        controller = GetComponent<kit::CarController>();
    if (!CarEnterTrigger)
        if (auto* tagger = GetComponentInChildren<ChangeTag>(true))
            CarEnterTrigger = &tagger->gameObject();
    if (!_WeaponLauncher)
        _WeaponLauncher = GetComponentInChildren<kit::WeaponLauncher>(true);
    if (_WeaponLauncher)
        _WeaponLauncher->SetEnabled(false);
    if (!AllAudioSource)
        if (Transform* sounds = transform().Find(kAudioSourcesName))
            AllAudioSource = &sounds->gameObject();
}

void VehicleProperties::Update() {
    Grounded = GroundProbe(engine(), transform(), groundCheckDistance, LayerMask, hit_);
}

void VehicleProperties::HighForceBrake() {
    Highbrake = true;
    if (!Rb)
        return;
    Rb->SetVelocity(Rb->velocity() * 0.999f);
    Rb->SetAngularVelocity(Rb->angularVelocity() * 0.999f);
}

void VehicleProperties::OffCoinsEffect() {
    if (TriggerEffect)
        TriggerEffect->SetActive(false);
}

Task VehicleProperties::CheckisGrounded() {
    co_await WaitUntil([this] { return Grounded; });
    co_await WaitForSeconds(1.0);
    if (Rb)
        Rb->SetKinematic(true);
    grounding_ = {};
    SetEnabled(false);
}

void VehicleProperties::SetWheelsEnabled(bool enabled) {
    if (!controller)
        return;
    for (kit::CarWheel* wheel : controller->AllWheels())
        wheel->SetEnabled(enabled);
}

void VehicleProperties::SetChassisEnabled(bool enabled) {
    if (!controller || !controller->chassis)
        return;
    if (auto* chassis = controller->chassis->GetComponent<kit::CarChassis>())
        chassis->SetEnabled(enabled);
}

void VehicleProperties::SetCameraConfigEnabled(bool enabled) {
    if (auto* config = GetComponent<kit::CarCameraConfig>())
        config->SetEnabled(enabled);
}

void VehicleProperties::VehicleReadyForDrive() {
    engine().async().Start(ReadyForDriveTask(), handle());
}

Async VehicleProperties::ReadyForDriveTask() {
    if (CarEnterTrigger)
        CarEnterTrigger->SetActive(false);
    if (grounding_) {
        StopCoroutine(grounding_);
        grounding_ = {};
    }
    if (ConeEffect)
        ConeEffect->SetActive(false);

    SetChassisEnabled(true);
    if (controller)
        controller->SetEnabled(true);
    if (Rb) {
        Rb->SetDrag(0.05f);
        Rb->SetConstraints(RigidbodyConstraints::None);
        Rb->SetKinematic(false);
        Rb->SetUseGravity(true);
    }
    if (controller)
        controller->KillOrStartEngine();  // parked with the engine off, so it starts
    gameObject().SetName("PlayerCar");
    SetCameraConfigEnabled(true);
    if (auto* config = GetComponent<kit::CarCameraConfig>())
        config->SetCameraSettings();
    SetWheelsEnabled(true);
    // (The brake lights, a taken-over traffic car's body swap and the blob shadow join these
    // steps with their components.)

    co_await Delay{kAudioDelayMs};
    if (AllAudioSource)
        AllAudioSource->SetActive(true);
}

void VehicleProperties::GetOutVehicle() {
    engine().async().Start(GetOutTask(), handle());
}

Async VehicleProperties::GetOutTask() {
    if (CarEnterTrigger)
        CarEnterTrigger->SetActive(true);
    HighForceBrake();
    if (ConeEffect)
        ConeEffect->SetActive(true);
    if (controller)
        controller->KillOrStartEngine();  // running, so it stops

    SetChassisEnabled(false);
    if (controller)
        controller->SetEnabled(false);
    SetWheelsEnabled(false);
    SetCameraConfigEnabled(false);

    // (The brake lights, the blob shadow and a taken-over traffic car's body swap join these
    // steps with their components.)
    if (!TrafficVehicle) {
        if (!AllAudioSource)
            if (Transform* sounds = transform().Find(kAudioSourcesName))
                AllAudioSource = &sounds->gameObject();
        if (AllAudioSource)
            AllAudioSource->SetActive(false);
    }

    if (Grounded) {
        if (Rb) {
            Rb->SetAngularDrag(0.0f);
            Rb->SetDrag(50.0f);
        }
        SetEnabled(false);
        co_return;
    }
    // Left in the air: hold it a moment, set it upright in roll, and let it fall; it freezes
    // once it has been on the ground for a second.
    if (Rb)
        Rb->SetKinematic(true);
    co_await Delay{kAirborneHoldMs};
    if (Rb)
        Rb->SetKinematic(false);
    const Vec3 angles = transform().eulerAngles();
    transform().SetRotation(math::Euler(angles.x, angles.y, 0.0f));
    if (Rb) {
        Rb->SetAngularDrag(0.05f);
        Rb->SetDrag(5.0f);
    }
    if (gameObject().activeInHierarchy())
        grounding_ = StartCoroutine(CheckisGrounded());
}

}  // namespace citydrive
