/*
 * Keeps a rider on the seat until driving is cleared, then turns the rider loose as a ragdoll, and
 * separately parks a bike after the player gets off. Parking starts with CheckForGrounded and
 * takes one of two paths: a grounded bike is finished at once, while an airborne one is held
 * briefly, released and then watched by a coroutine until it lands. Both paths end by showing the
 * cone and disabling the component; enabling it again clears the drag that parking left behind.
 */
#include "game/vehicles/BikeComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/VehicleHost.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/GroundProbe.h"
#include "kit/motorbike/BikeCamera.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr float kRiderRemovalSeconds = 10.0f;
constexpr int kAirborneHoldMs = 500;

}  // namespace

// ---- The seat ---------------------------------------------------------------------------------

void BikeComponents::Start() {
    if (kit::BikeCamera* camera = VehicleHost::ScreensOf(engine()).bikeCamera.Get())
        camera->SetView(cameraViewSetting.distance, cameraViewSetting.height,
                        cameraViewSetting.Angle);
}

// Pins the rider to the seat each frame while driving. Once driving is false the rider is thrown a
// single time, because ThrowRider clears driver.
void BikeComponents::Update() {
    Transform* rider = driver.Get();
    if (!rider)
        return;
    if (driving) {
        if (sitPoint)
            rider->SetPositionAndRotation(sitPoint->position(), sitPoint->rotation());
        return;
    }
    ThrowRider(*rider);
}

// Making the bodies non-kinematic hands the rider to physics, and the colliders let it hit the
// world. Passing true includes inactive children, so no limb is left out.
void BikeComponents::ThrowRider(Transform& rider) {
    for (Rigidbody* body : rider.gameObject().GetComponentsInChildren<Rigidbody>(true))
        body->SetKinematic(false);
    for (Collider* collider : rider.gameObject().GetComponentsInChildren<Collider>(true))
        collider->SetEnabled(true);
    if (auto* voice = rider.gameObject().GetComponent<AudioSource>();
        voice && !deathSoundClips.empty())
        voice->PlayOneShot(
            deathSoundClips[size_t(Random::Range(0, static_cast<int>(deathSoundClips.size())))]);
    engine().Destroy(&rider.gameObject(), kRiderRemovalSeconds);
    // Detached so that the body no longer follows the bike while it waits for its delayed removal.
    rider.SetParent(nullptr);
    driver = nullptr;
}

// ---- Parking ----------------------------------------------------------------------------------

void BikeCheckonGround::Awake() {
    if (!Rb)
        Rb = GetComponent<Rigidbody>();
    if (!controller)
        controller = GetComponent<BikeControl>();
}

void BikeCheckonGround::OnEnable() {
    // BikeMainBody comes from the drive model of the bike being mounted; a two-wheeler without
    // one keeps whatever the scene set.
    const VehicleHost* host = VehicleHost::Of(engine());
    if (const GameObject* vehicle = host ? host->currentVehicle() : nullptr)
        if (const auto* drive = vehicle->GetComponent<BikeControl>())
            BikeMainBody = drive->bikeSetting.MainBody;
    // Undoes the drag of 50 or 10 set by parking, which would otherwise slow the bike when ridden.
    if (Rb)
        Rb->SetDrag(0.0f);
}

// Grounded is refreshed only while this component is enabled, and CheckisGrounded depends on it,
// so disabling has to be the last step of parking.
void BikeCheckonGround::Update() {
    Grounded = GroundProbe(engine(), transform(), groundCheckDistance, LayerMask, hit_);
}

// Keeps the heading and drops pitch and roll: angles of 20, 90, 30 become 0, 90, 0.
void BikeCheckonGround::StandUpright() {
    const float yaw = transform().eulerAngles().y;
    const Quat upright = math::Euler(0.0f, yaw, 0.0f);
    if (BikeMainBody)
        BikeMainBody->SetRotation(upright);
    transform().SetRotation(upright);
}

void BikeCheckonGround::CheckForGrounded() {
    engine().async().Start(CheckForGroundedTask(), handle());
}

Async BikeCheckonGround::CheckForGroundedTask() {
    if (Grounded) {
        if (Rb) {
            Rb->SetAngularDrag(10.0f);
            Rb->SetDrag(50.0f);
        }
        StandUpright();
        if (ConeEffect)
            ConeEffect->SetActive(true);
        SetEnabled(false);
        co_return;
    }
    // Kinematic for the half-second hold, so the bike doesn't fall before it is stood upright and
    // given its drag.
    if (Rb)
        Rb->SetKinematic(true);
    co_await Delay{kAirborneHoldMs};
    if (Rb)
        Rb->SetKinematic(false);
    StandUpright();
    if (Rb) {
        Rb->SetAngularDrag(10.0f);
        Rb->SetDrag(10.0f);
    }
    // The object may have been deactivated during the wait, so this is checked before the
    // coroutine is started on it.
    if (gameObject().activeInHierarchy())
        StartCoroutine(CheckisGrounded());
}

Task BikeCheckonGround::CheckisGrounded() {
    log::Info("Grounded StartDebugging....");
    co_await WaitUntil([this] { return Grounded; });
    log::Info("Grounded is true {}", Grounded ? "True" : "False");
    // Gives the bike one more second to settle after touching down before it is frozen in place.
    co_await WaitForSeconds(1.0);
    if (Rb)
        Rb->SetKinematic(true);
    if (ConeEffect)
        ConeEffect->SetActive(true);
    SetEnabled(false);
}

}  // namespace citydrive
