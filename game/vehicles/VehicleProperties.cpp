/*
 * Switches a car between driven and parked, and turns what it touches while driven into game
 * events. Awake fills in unset references and hooks up the fuel callbacks before Start restores
 * the fuel. Update refreshes Grounded, which GetOutTask reads to choose between parking at once
 * and holding the car in the air, and which CheckisGrounded waits on, so the component stays
 * enabled until the car has landed. grounding_ links the two directions: getting out stores the
 * landing wait there and getting in stops it. Trigger contacts are counted per volume in overlaps_
 * before TriggerContact acts on the tag.
 */
#include "game/vehicles/VehicleProperties.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/core/PrefsManager.h"
#include "game/core/VehicleHost.h"
#include "game/core/Wallet.h"
#include "game/vehicles/CarDestroyManager.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/ChangeWheelTrafficToPlayer.h"
#include "game/vehicles/GroundProbe.h"
#include "game/vehicles/VehicleExtras.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarWheel.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/weapons/WeaponLauncher.h"

namespace citydrive {

using namespace engine;

namespace {

constexpr int kAudioDelayMs = 2000;
constexpr int kAirborneHoldMs = 500;

}  // namespace

void VehicleProperties::Awake() {
    // Registers the method under the name that TriggerContact passes to CollectCoin, so the two
    // strings must stay identical.
    Method("OffCoinsEffect", [this] { OffCoinsEffect(); });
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
    if (!EmissionController)
        EmissionController = GetComponentInChildren<BrakeEmissionController>(true);
    WireFuel();
}

// The car controller keeps the fuel; the game names it, pauses it during missions and reports
// it to the wallet (the screens' fuel bar follows the wallet).
void VehicleProperties::WireFuel() {
    kit::CarController* car = controller.Get();
    if (!car)
        return;
    // Holds a Ref rather than a bare this, so a call made after this component is gone yields an
    // empty name instead of touching a dead object.
    car->vehicleNameSource = [self = Ref<VehicleProperties>(this)]() -> std::string {
        return self ? std::string(ToString(self->CurrentcarName)) : std::string();
    };
    // Without a host no mission can be running, so the fuel is consumed as usual.
    car->fuelConsumptionPaused = [e = &engine()] {
        const VehicleHost* host = VehicleHost::Of(*e);
        return host && host->missionRunning();
    };
    car->onFuelChanged = [e = &engine()](float fill) { Wallet::Of(*e).ReportFuel(fill); };
}

void VehicleProperties::Start() {
    // The car's saved fuel, now that its model is known.
    if (kit::CarController* car = controller.Get()) {
        // The name has to be set before RestoreFuel, which restores the fuel of the car so named.
        car->VehicleName = std::string(ToString(CurrentcarName));
        car->RestoreFuel();
    }
    if (VehicleHost* host = VehicleHost::Of(engine())) {
        host->VehicleStarted();
        TriggerEffect = host->screens().pickupEffect;
    }
    // A reference set beforehand survives when the child is not found; a found child replaces it.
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

// Grounded changes only in Update, so this wait ends only while the component is enabled. The
// extra second is a plain delay: Grounded is not checked again after it.
Task VehicleProperties::CheckisGrounded() {
    co_await WaitUntil([this] { return Grounded; });
    co_await WaitForSeconds(1.0);
    if (Rb)
        Rb->SetKinematic(true);
    // Clears the handle so groundingPending turns false and a later ReadyForDriveTask has nothing
    // to stop.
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

// A traffic car the player took over: its own colliders and body while driven, the traffic
// look and the traffic components while it is traffic.
void VehicleProperties::SetTrafficDriving(bool traffic) {
    // The car's own colliders get the opposite state to the traffic parts below, so one set is
    // switched off as the other comes on.
    if (controller && controller->chassis)
        if (auto* chassis = controller->chassis->GetComponent<kit::CarChassis>();
            chassis && chassis->colliderParent)
            chassis->colliderParent->SetActive(!traffic);
    auto* car = GetComponent<kit::TrafficCar>();
    auto* ai = GetComponent<kit::TrafficAI>();
    auto* antiRoll = GetComponent<kit::AntiRoll>();
    // The casts give the three pointers one common type for the list. A missing component stays
    // null through its cast and is skipped.
    for (engine::Behaviour* part :
         {static_cast<engine::Behaviour*>(car), static_cast<engine::Behaviour*>(ai),
          static_cast<engine::Behaviour*>(antiRoll)})
        if (part)
            part->SetEnabled(traffic);
    if (auto* swap = GetComponent<ChangeWheelTrafficToPlayer>()) {
        if (traffic)
            swap->ChangeToAI();
        else
            swap->ChangeToPlayer();
    }
}

// The blob shadow of the game manager's current car (the one being entered or left).
void VehicleProperties::SetShadow(bool on) {
    const VehicleHost* host = VehicleHost::Of(engine());
    GameObject* car = host ? host->currentVehicle() : nullptr;
    auto* shadow = car ? car->GetComponent<CarShadow>() : nullptr;
    if (!shadow)
        return;
    // The two branches mirror each other: the component comes on before its plane and goes off
    // after it. A car without a plane still has the component switched.
    if (on) {
        shadow->SetEnabled(true);
        if (shadow->ombrePlane)
            shadow->ombrePlane->gameObject().SetActive(true);
    } else {
        if (shadow->ombrePlane)
            shadow->ombrePlane->gameObject().SetActive(false);
        shadow->SetEnabled(false);
    }
}

void VehicleProperties::VehicleReadyForDrive() {
    engine().async().Start(ReadyForDriveTask(), handle());
}

// Undoes what GetOutTask and CheckisGrounded left behind, then starts the engine and, after a
// delay, the sounds.
Async VehicleProperties::ReadyForDriveTask() {
    if (EmissionController)
        EmissionController->SetEnabled(true);
    if (CarEnterTrigger)
        CarEnterTrigger->SetActive(false);
    // A landing wait from the last exit may still be pending. Left running, it would make the body
    // kinematic and disable this component while the player drives.
    if (grounding_) {
        StopCoroutine(grounding_);
        grounding_ = {};
    }
    if (ConeEffect)
        ConeEffect->SetActive(false);

    SetChassisEnabled(true);
    if (controller)
        controller->SetEnabled(true);
    // Parking may have left a drag of 50 (on the ground) or 5 (in the air) and a kinematic body.
    // All of that has to go before the car can move freely.
    if (Rb) {
        Rb->SetDrag(0.05f);
        Rb->SetConstraints(RigidbodyConstraints::None);
        Rb->SetKinematic(false);
        Rb->SetUseGravity(true);
    }
    // The same call starts and stops the engine, so it relies on the engine being off here. It
    // comes after the controller is enabled, while GetOutTask makes it before disabling the
    // controller.
    if (controller)
        controller->KillOrStartEngine();  // parked with the engine off, so it starts
    gameObject().SetName("PlayerCar");
    SetCameraConfigEnabled(true);
    if (GetComponent<kit::TrafficCar>())
        SetTrafficDriving(false);
    if (auto* config = GetComponent<kit::CarCameraConfig>())
        config->SetCameraSettings();
    SetWheelsEnabled(true);
    // The tank and traffic vehicles are left out here and in GetOutTask alike, so their shadow is
    // touched on neither side.
    if (!_WeaponLauncher && !TrafficVehicle)
        SetShadow(true);

    co_await Delay{kAudioDelayMs};
    if (AllAudioSource)
        AllAudioSource->SetActive(true);
}

void VehicleProperties::GetOutVehicle() {
    engine().async().Start(GetOutTask(), handle());
}

// Parks the car in one of three ways: a taken-over traffic car returns to the traffic, a grounded
// car gets a heavy drag, and an airborne one is held, righted and dropped.
Async VehicleProperties::GetOutTask() {
    if (EmissionController)
        EmissionController->SetEnabled(false);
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
    if (!_WeaponLauncher && !TrafficVehicle)
        SetShadow(false);
    // The test is for the component, not the TrafficVehicle flag. This path ends before the drag
    // and freezing steps below, which would hinder a car that the traffic is to drive on.
    if (GetComponent<kit::TrafficCar>()) {
        // A taken-over traffic car goes back to the traffic.
        SetTrafficDriving(true);
        SetEnabled(false);
        co_return;
    }
    if (!TrafficVehicle) {
        // Looks the child up again in case no sounds object was known until now; otherwise there
        // would be nothing to silence.
        if (!AllAudioSource)
            if (Transform* sounds = transform().Find(kAudioSourcesName))
                AllAudioSource = &sounds->gameObject();
        if (AllAudioSource)
            AllAudioSource->SetActive(false);
    }

    // Uses the result of the latest Update. With the car already down there is nothing left to
    // wait for, so the component can switch itself off, which also ends the ground checks.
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
    // Only the roll is cleared; pitch and heading stay. Angles of (10, 90, 170) become (10, 90,
    // 0), so a car on its side comes down wheels first.
    const Vec3 angles = transform().eulerAngles();
    transform().SetRotation(math::Euler(angles.x, angles.y, 0.0f));
    if (Rb) {
        // A drag of 5 lies between the 0.05 used for driving and the 50 used for parking, so the
        // car is slowed but can still fall.
        Rb->SetAngularDrag(0.05f);
        Rb->SetDrag(5.0f);
    }
    // The component is deliberately left enabled on this path, because the coroutine needs Update
    // to notice the landing. The handle is kept so that getting back in can cancel the freeze.
    if (gameObject().activeInHierarchy())
        grounding_ = StartCoroutine(CheckisGrounded());
}

// ---- Contacts -------------------------------------------------------------------------------

namespace {

// Only sends the report. The rethrow is the bare throw in each caller's catch block, which passes
// on the original exception with its type intact.
void ReportAndRethrow(Engine& engine, const char* prefix, const std::exception& e) {
    kit::analytics::GameAnalytics::Of(engine).NewErrorEvent(kit::analytics::ErrorSeverity::Error,
                                                            std::string(prefix) + e.what());
}

}  // namespace

namespace {
// Packs the handle into one number, generation in the high half and slot in the low half:
// generation 2, slot 5 gives 0x0000000200000005. The same slot under another generation therefore
// counts as a different volume.
uint64_t Key(const Collider& volume) {
    const Handle h = volume.handle();
    return (uint64_t(h.generation) << 32) | h.slot;
}
}  // namespace

bool VehicleProperties::DrivenByPlayer() const {
    const kit::CarController* car = controller.Get();
    return car && car->playerDriven();
}

// Counts first and asks who is driving afterwards, so a volume entered while parked is already
// recorded and does not fire when another collider enters it later. With two colliders, the first
// adds the entry at 1 and starts the contact; the second raises it to 2 and returns.
void VehicleProperties::OnTriggerEnter(Collider& other) {
    const uint64_t key = Key(other);
    auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                           [key](const auto& o) { return o.first == key; });
    if (it != overlaps_.end() && it->second++ > 0)
        return;
    if (it == overlaps_.end())
        overlaps_.emplace_back(key, 1);
    // Parked cars and the traffic pass through pickups and volumes without a word.
    if (gameObject().activeInHierarchy() && DrivenByPlayer())
        StartCoroutine(TriggerContact(&other.gameObject()));
}

// Takes one collider off the count, 2 to 1 and then 1 to 0, where the entry goes and the next
// entry is a new contact. An exit with no recorded entry is ignored.
void VehicleProperties::OnTriggerExit(Collider& other) {
    const uint64_t key = Key(other);
    auto it = std::find_if(overlaps_.begin(), overlaps_.end(),
                           [key](const auto& o) { return o.first == key; });
    // The last entry fills the gap, which avoids shifting the rest. The order of the list carries
    // no meaning.
    if (it != overlaps_.end() && --it->second <= 0) {
        *it = overlaps_.back();
        overlaps_.pop_back();
    }
}

// Acts on the first matching tag; an object with none of them has no effect. The Ref is taken by
// value so the coroutine keeps its own across suspension.
Task VehicleProperties::TriggerContact(Ref<GameObject> other) {
    if (!other)
        co_return;
    if (other->CompareTag("TrafficCar")) {
        try {
            if (auto* target = other->GetComponentInParent<Car_DestroyManager>())
                target->Damage(20.0f);
        } catch (const std::exception& e) {
            ReportAndRethrow(engine(), "Exception at CarDestroyManager ", e);
            throw;
        }
    } else if (other->CompareTag("Stunt")) {
        try {
            VehicleHost* host = VehicleHost::Of(engine());
            // A missing host is raised as an error here, so it is reported and rethrown below; the
            // other tags quietly skip it.
            if (!host)
                throw std::logic_error("the game manager is missing");
            host->Stunt();
        } catch (const std::exception& e) {
            ReportAndRethrow(engine(), "Exception at ShowRendomEffect ", e);
            throw;
        }
    } else if (other->CompareTag("Fail")) {
        try {
            if (VehicleHost* host = VehicleHost::Of(engine()))
                host->Failed();
        } catch (const std::exception& e) {
            ReportAndRethrow(engine(), "Exception at Level Fail  ", e);
            throw;
        }
    } else if (other->CompareTag("Call")) {
        try {
            if (VehicleHost* host = VehicleHost::Of(engine()))
                host->CallReached();
        } catch (const std::exception& e) {
            ReportAndRethrow(engine(), "Exception at CallManager ", e);
            throw;
        }
    } else if (other->CompareTag("Coin")) {
        if (VehicleHost* host = VehicleHost::Of(engine()))
            co_await host->CollectCoin(*this, other, TriggerEffect, "OffCoinsEffect");
    }
}

void VehicleProperties::OnCollisionStay(const Collision& collision) {
    GameObject* other = collision.gameObject.Get();
    if (!other || !other->CompareTag("TrafficCar") || !DrivenByPlayer())
        return;
    // Wear follows the time scale: 0.2 per call at normal speed, 0.1 at half speed and none at 0.
    // At normal speed, 100 calls equal the 20 points of one trigger contact.
    if (auto* target = other->GetComponentInParent<Car_DestroyManager>())
        target->Damage(time().timeScale / 5.0f);
}

}  // namespace citydrive
