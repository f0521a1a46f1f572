#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Async.h"
#include "engine/time/Task.h"
#include "game/vehicles/CarNames.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
class Collider;
class GameObject;
struct Collision;
class Rigidbody;
class Transform;
}  // namespace engine
namespace kit {
class CarController;
class WeaponLauncher;
}  // namespace kit

namespace citydrive {

class BrakeEmissionController;

// Beside the car controller of every drivable car (the tank and taken-over traffic cars
// too): readies the car when the player gets in, parks it when the player gets out, and keeps
// a ground check so a car left in the air is frozen only once it has landed.
class VehicleProperties : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> TpsPosition;  // where the character steps out
    engine::Ref<engine::GameObject> PlayerIcon;
    CarNames CurrentcarName = CarNames::MiniCar;
    engine::Ref<engine::GameObject> ConeEffect;  // over the parked car, hidden while driven
    engine::Ref<engine::GameObject> TriggerEffect;
    engine::Ref<engine::GameObject> CarEnterTrigger;  // the first ChangeTag's object, when unset
    engine::Ref<engine::Rigidbody> Rb;
    engine::Ref<kit::CarController> controller;
    engine::Ref<kit::WeaponLauncher> _WeaponLauncher;         // the tank's only; off until driven
    engine::Ref<BrakeEmissionController> EmissionController;  // found in the children
    bool NotShowAdForSit = false;                             // entered without a rewarded video
    bool IsOneTimeTrile = false;  // a trial car, removed after one drive
    bool Highbrake = false;
    engine::Ref<engine::GameObject> AllAudioSource;  // the child "All Audio Sources"
    bool TrafficVehicle = false;                     // a traffic car, not the player's own
    bool Grounded = false;
    float groundCheckDistance = 1.1f;
    uint32_t LayerMask = engine::PhysicsWorld::kDefaultRaycastLayers;

    static constexpr const char* kAudioSourcesName = "All Audio Sources";

    // Getting in and getting out; each runs as a task continued on the main thread.
    void VehicleReadyForDrive();
    void GetOutVehicle();
    // Parked with a strong brake: takes a thousandth off the car's motion once.
    void HighForceBrake();
    // Waits until grounded, then one second more, then freezes the car and switches this off.
    engine::Task CheckisGrounded();
    void OffCoinsEffect();

    bool groundingPending() const { return static_cast<bool>(grounding_); }

    // The player is driving this car (it is not parked, nor driven by the traffic).
    bool DrivenByPlayer() const;

    // What the player's car drives into: traffic cars, stunt ramps, fail zones, mission calls,
    // coins. A volume entered by several of the car's colliders at once is one contact.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Pushing a destroyable traffic car wears it down.
    void OnCollisionStay(const engine::Collision& collision) override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Task TriggerContact(engine::Ref<engine::GameObject> other);
    void WireFuel();
    engine::Async ReadyForDriveTask();
    engine::Async GetOutTask();
    void SetWheelsEnabled(bool enabled);
    void SetChassisEnabled(bool enabled);
    void SetCameraConfigEnabled(bool enabled);
    void SetShadow(bool on);
    void SetTrafficDriving(bool traffic);

    engine::RaycastHit hit_;
    engine::TaskHandle grounding_;
    // Per volume, the car's colliders inside: a few at once, in a list with its room made in
    // Awake, so driving through pickups and volumes allocates nothing.
    std::vector<std::pair<uint64_t, int>> overlaps_;
};

}  // namespace citydrive
