/*
 * Turns the touch widgets and the tilt axis into driving input and keeps the nitro burning once it
 * has been fired. AddTo gathers the pressed widgets and the current scheme's steering into one
 * record and adds it to the player's. Delivered then works on the player's cars themselves: it
 * latches the nitro flag, forces boost and full throttle while the flag holds, calls the game's
 * hook and drops the flag once the nitro is spent.
 */
#include "kit/car/CarControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/HoldButton.h"
#include "kit/car/CarController.h"
#include "kit/car/SteeringWheel.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// A car with this much nitro or less cannot fire it any more.
constexpr float kNitroEmpty = 2.0f;

// An unassigned button counts as not pressed, so a layout may leave some out.
float Held(const engine::Ref<engine::HoldButton>& button) {
    const engine::HoldButton* b = button.Get();
    return b && b->pressed() ? 1.0f : 0.0f;
}

void Show(engine::Component* widget, bool show) {
    if (widget && widget->gameObject().activeSelf() != show)
        widget->gameObject().SetActive(show);
}

}  // namespace

void CarControls::Start() {
    ShowSchemeWidgets();
}

void CarControls::SetControlScheme(int saved) {
    // Checked before the cast, so scheme_ holds a named value: 3 leaves both the scheme and the
    // widgets as they were.
    if (saved < 0 || saved > 2) {
        engine::log::Warn("CarControls: no control scheme {}; keeping {}", saved, int(scheme_));
        return;
    }
    scheme_ = static_cast<CarControlScheme>(saved);
    ShowSchemeWidgets();
}

// Tilt matches neither test, so it hides the arrows and the wheel alike.
void CarControls::ShowSchemeWidgets() {
    Show(leftButton.Get(), scheme_ == CarControlScheme::Arrows);
    Show(rightButton.Get(), scheme_ == CarControlScheme::Arrows);
    Show(steeringWheel.Get(), scheme_ == CarControlScheme::SteeringWheel);
}

void CarControls::setNos(bool input) {
    Nos = input;
}

void CarControls::ReleasePedals() {
    for (const auto* button :
         {&gasPedal, &brakePedal, &handbrakeButton, &nitroButton, &leftButton, &rightButton})
        if (engine::HoldButton* b = button->Get())
            b->Release();
    if (SteeringWheel* wheel = steeringWheel.Get())
        wheel->Release();
}

float CarControls::SchemeSteer() const {
    switch (scheme_) {
        case CarControlScheme::Arrows:
            // Both arrows held cancel out: 1 - 1 steers straight ahead.
            return Held(rightButton) - Held(leftButton);
        case CarControlScheme::SteeringWheel: {
            const SteeringWheel* wheel = steeringWheel.Get();
            return wheel ? wheel->value() : 0.0f;
        }
        case CarControlScheme::Tilt: {
            const float tilt = engine().input().GetAxis(tiltAxis);
            if (std::abs(tilt) < tiltDeadZone)
                return 0.0f;
            // With the default settings a tilt of 0.04 is ignored, 0.5 steers 0.75, and 0.7 would
            // give 1.05 and is held at 1.
            return std::clamp(tilt * tiltSensitivity, -1.0f, 1.0f);
        }
    }
    return 0.0f;
}

void CarControls::AddTo(DriveControls& record) {
    DriveControls screen;
    screen.throttle = Held(gasPedal);
    screen.brake = Held(brakePedal);
    screen.handBrake = Held(handbrakeButton) > 0.0f;
    screen.nitro = Held(nitroButton) > 0.0f;
    screen.steer = SchemeSteer();
    record.Add(screen);
}

void CarControls::Delivered(const DriveControls& record) {
    // Polled rather than listened to: a tap is down for at least one frame, and polling needs
    // no wiring that could miss a button assigned after the controls woke.
    if (record.nitro)
        setNos(true);
    bool nitroLeft = false;
    CarController::EnabledControllers(engine(), cars_);
    for (CarController* car : cars_) {
        if (!car->playerDriven())
            continue;
        if (Nos) {
            car->controls.boost = true;
            car->controls.throttle = 1.0f;
        }
        // Runs after the nitro override, so the game's rules see the forced values and can still
        // change them.
        AfterInputMapping(*car);
        nitroLeft = nitroLeft || (car->useNOS && car->NoS > kNitroEmpty);
    }
    // Decided after the whole loop: one car with nitro left keeps the flag for all of them, and
    // with no player car it drops at once.
    if (Nos && !nitroLeft)
        Nos = false;
}

}  // namespace kit
