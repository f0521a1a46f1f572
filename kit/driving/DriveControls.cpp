/*
 * Reads the input devices into one DriveControls record, merges records from several writers, and
 * keeps each engine's list of enabled vehicles. Vehicles enter the list through Join and go
 * through Leave; Enabled drops the dead entries before handing out the rest.
 */
#include "kit/driving/DriveControls.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A tie keeps the first value, so -1 against 1 stays -1; opposite inputs do not cancel.
float Further(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

float Key(const engine::Input& in, engine::KeyCode key) {
    return in.GetKey(key) ? 1.0f : 0.0f;
}

}  // namespace

void DriveControls::Add(const DriveControls& other) {
    throttle = std::max(throttle, other.throttle);
    brake = std::max(brake, other.brake);
    steer = Further(steer, other.steer);
    handBrake = handBrake || other.handBrake;
    boost = boost || other.boost;
    nitro = nitro || other.nitro;
    gearUp = gearUp || other.gearUp;
    gearDown = gearDown || other.gearDown;
    fire = fire || other.fire;
    lift = Further(lift, other.lift);
    forward = Further(forward, other.forward);
    turn = Further(turn, other.turn);
}

DriveControls ReadDriveKeys(const engine::Input& in) {
    using engine::KeyCode;
    DriveControls c;
    const float vertical = std::clamp(in.GetAxis("Vertical"), -1.0f, 1.0f);
    // One axis feeds both pedals: -0.4 gives no throttle and 0.4 brake. The 0 keeps the idle pedal
    // from going negative.
    c.throttle = std::max({vertical, 0.0f, in.GetGamepadAxis(engine::GamepadAxis::RightTrigger)});
    c.brake = std::max({-vertical, 0.0f, in.GetGamepadAxis(engine::GamepadAxis::LeftTrigger)});
    c.steer = std::clamp(in.GetAxis("Horizontal"), -1.0f, 1.0f);
    c.handBrake = in.GetButton("Jump");
    c.boost = in.GetKey(KeyCode::LeftShift) || in.GetKey(KeyCode::RightShift) ||
              in.GetKey("JoystickButton5");
    c.nitro = in.GetKey(KeyCode::N);
    c.gearUp = in.GetKey(KeyCode::PageUp);
    c.gearDown = in.GetKey(KeyCode::PageDown);
    c.fire = in.GetButton("Fire1");
    // Climbing and descending keys held together cancel to 0. This uses handBrake, so it must be
    // read first.
    c.lift = std::max(c.handBrake ? 1.0f : 0.0f, Key(in, KeyCode::PageUp)) -
             std::max(Key(in, KeyCode::LeftShift), Key(in, KeyCode::PageDown));
    c.forward = vertical;
    c.turn = Key(in, KeyCode::E) - Key(in, KeyCode::Q);
    // Q and E together also give 0 and hand the turn to steering.
    if (c.turn == 0.0f)
        c.turn = c.steer;
    return c;
}

void DrivenVehicles::Join(engine::Behaviour& behaviour, DrivenVehicle& vehicle) {
    behaviour.engine().GetOrCreateSystem<DrivenVehicles>().enabled_.push_back(
        {&behaviour, &vehicle});
}

void DrivenVehicles::Leave(engine::Behaviour& vehicle) {
    // Looks the system up without creating it, and sweeps out dead entries too.
    if (auto* self = vehicle.engine().FindSystem<DrivenVehicles>())
        std::erase_if(self->enabled_, [&vehicle](const Entry& e) {
            return !e.behaviour || e.behaviour.Get() == &vehicle;
        });
}

void DrivenVehicles::Enabled(engine::Engine& engine, std::vector<DrivenVehicle*>& out) {
    out.clear();
    auto* self = engine.FindSystem<DrivenVehicles>();
    if (!self)
        return;
    // Must come before the loop: the vehicle pointer is raw, and only the Ref tells whether it
    // still lives.
    std::erase_if(self->enabled_, [](const Entry& e) { return !e.behaviour; });
    for (const Entry& e : self->enabled_)
        out.push_back(e.vehicle);
}

}  // namespace kit
