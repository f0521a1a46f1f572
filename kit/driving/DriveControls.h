#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Input;
}

namespace kit {

// What a driver asks of a vehicle: the one record every driver writes (the player's keys,
// gamepad and on-screen controls, the traffic AI, a script or a test) and every vehicle reads.
// A vehicle never reads a device itself, so whatever writes the record drives it the same way.
// Each vehicle reads the part that concerns it: cars the pedals, steering, hand brake and
// boost; two-wheelers the same plus nitro and the gear presses; the helicopter its three axes.
struct DriveControls {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1, the back pedal (it reverses a stopped vehicle)
    float steer = 0.0f;     // -1 left .. 1 right
    bool handBrake = false;
    bool boost = false;   // held: a car's boost (its nitro), a two-wheeler's boost
    bool nitro = false;   // held: the nitro button or key; vehicles act on the press
    bool gearUp = false;  // held: a manual gearbox shifts on the press
    bool gearDown = false;
    bool fire = false;  // held: a vehicle's weapon fires at its own rate
    // The helicopter's axes, -1..1: climb, fly forward, turn right.
    float lift = 0.0f;
    float forward = 0.0f;
    float turn = 0.0f;

    // Adds a second writer's values, the way two devices held at once add up: the larger pedal,
    // the steering and axes turned further from 0, any button held.
    void Add(const DriveControls& other);
    bool operator==(const DriveControls&) const = default;
};

// The keyboard's and the gamepad's record: throttle from "Vertical" (W, up, the left stick) or
// the right trigger, brake from "Vertical" backwards or the left trigger, steering from
// "Horizontal", the hand brake from "Jump" (Space), boost from either Shift or the right
// shoulder, nitro from N, gears from PageUp and PageDown, fire from "Fire1" (LeftControl); the
// helicopter climbs with "Jump" or PageUp, comes down with the left Shift or PageDown, flies with
// "Vertical" and turns with Q/E, else with "Horizontal".
DriveControls ReadDriveKeys(const engine::Input& input);

// An on-screen control that adds to the player's record (pedals, buttons, a stick, tilt).
// `Delivered` runs once the record has reached the player's vehicles, for rules that work on
// a vehicle itself (a car's nitro holds its throttle down until the tank is empty).
class DriveControlSource {
  public:
    virtual ~DriveControlSource() = default;
    virtual void AddTo(DriveControls& record) = 0;
    virtual void Delivered(const DriveControls& /*record*/) {}
};

// A vehicle that reads a record. While `playerDriven()` the player's driver writes its record
// each frame; otherwise whoever drives it (the traffic AI, a script) writes it, or nobody.
class DrivenVehicle {
  public:
    virtual ~DrivenVehicle() = default;
    virtual bool playerDriven() const = 0;
    virtual DriveControls& driveControls() = 0;
};

// The vehicles of one engine that are enabled now. A vehicle (a behaviour that is a
// DrivenVehicle) joins when enabled and leaves when disabled.
class DrivenVehicles final : public engine::EngineSystem {
  public:
    explicit DrivenVehicles(engine::Engine& /*engine*/) {}
    template <typename V>
    static void Join(V& vehicle) {
        Join(static_cast<engine::Behaviour&>(vehicle), static_cast<DrivenVehicle&>(vehicle));
    }
    static void Leave(engine::Behaviour& vehicle);
    // The live ones into `out` (reused by callers that poll every frame).
    static void Enabled(engine::Engine& engine, std::vector<DrivenVehicle*>& out);

  private:
    struct Entry {
        engine::Ref<engine::Behaviour> behaviour;  // reads empty once the vehicle is gone
        DrivenVehicle* vehicle;
    };
    static void Join(engine::Behaviour& behaviour, DrivenVehicle& vehicle);
    std::vector<Entry> enabled_;
};

}  // namespace kit
