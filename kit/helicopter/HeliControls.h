#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class HoldButton;
class OnScreenStick;
}  // namespace engine

namespace kit {

class HeliController;

// The helicopter's on-screen controls: an up and a down button for the lift, and a stick
// whose x turns and whose y flies forward and back. Every frame they are written into every
// enabled HeliController (the helicopter's keys still work: it takes whichever input is
// further from 0). When the controls are disabled or their panel is hidden, every
// helicopter's on-screen inputs go back to 0 once, so a hidden panel never leaves a held
// input behind.
class HeliControls : public engine::Behaviour {
  public:
    engine::Ref<engine::HoldButton> upButton;
    engine::Ref<engine::HoldButton> downButton;
    engine::Ref<engine::OnScreenStick> stick;

    // This frame's inputs as the controls read them, each -1..1.
    float lift() const;
    float forward() const;
    float turn() const;

  protected:
    // The scene's helicopters are looked up when the panel is shown, not every frame.
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    std::vector<engine::Ref<HeliController>> helis_;
};

}  // namespace kit
