#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "kit/driving/DriveControls.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class HoldButton;
}  // namespace engine

namespace kit {

class CarController;
class SteeringWheel;

// The three ways to steer on a touch screen, as the settings save them.
enum class CarControlScheme { Arrows = 0, SteeringWheel = 1, Tilt = 2 };

// The on-screen car controls: gas and brake pedals, hand brake and nitro buttons, and the
// steering of the chosen scheme (two arrow buttons, a steering wheel, or tilting the device,
// read from the `tiltAxis` input axis that the platform writes). A source of the player's
// record (PlayerDriver): what is pressed here adds to what the keyboard and gamepad wrote,
// pedals and buttons as the larger value, steering when it is turned further.
//
// The nitro flag `Nos`, once set (the record's nitro, from the button or the N key, or a
// caller such as a finishing shot), holds full throttle with boost on the player's cars until
// none of them has nitro left.
//
// Extension point: AfterInputMapping runs for each car the player drives once the record has
// reached it, so a game can add its own rules on top of the package's mapping.
class CarControls : public engine::Behaviour, public DriveControlSource {
  public:
    engine::Ref<engine::HoldButton> gasPedal;
    engine::Ref<engine::HoldButton> brakePedal;
    engine::Ref<engine::HoldButton> handbrakeButton;
    engine::Ref<engine::HoldButton> nitroButton;
    engine::Ref<engine::HoldButton> leftButton;
    engine::Ref<engine::HoldButton> rightButton;
    engine::Ref<SteeringWheel> steeringWheel;

    std::string tiltAxis = "Tilt";
    float tiltSensitivity = 1.5f;
    float tiltDeadZone = 0.05f;

    bool Nos = false;

    CarControlScheme controlScheme() const { return scheme_; }
    // The saved "Controls" value: 0 arrows, 1 steering wheel, 2 tilt. Shows that scheme's
    // widgets and hides the others'; any other value is refused with a warning.
    void SetControlScheme(int saved);
    void setNos(bool input);
    // Lets go of every pedal, button and the wheel at once (a panel took the screen).
    void ReleasePedals();
    // The steering of the current scheme, -1..1.
    float SchemeSteer() const;

    void AddTo(DriveControls& record) override;
    void Delivered(const DriveControls& record) override;

  protected:
    void Start() override;
    virtual void AfterInputMapping(CarController& /*car*/) {}

  private:
    void ShowSchemeWidgets();

    CarControlScheme scheme_ = CarControlScheme::Arrows;
    std::vector<CarController*> cars_;  // reused each frame
};

}  // namespace kit
