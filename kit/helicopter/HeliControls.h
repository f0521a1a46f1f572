#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "kit/driving/DriveControls.h"

namespace engine {
class HoldButton;
class OnScreenStick;
}  // namespace engine

namespace kit {

class HeliController;

// The helicopter's on-screen controls: an up and a down button for the lift, and a stick
// whose x turns and whose y flies forward and back. A source of the player's record
// (PlayerDriver): while the panel is up they add to what the keys wrote, whichever is further
// from 0; a hidden panel adds nothing, so it never leaves a held input behind.
class HeliControls : public engine::Behaviour, public DriveControlSource {
  public:
    engine::Ref<engine::HoldButton> upButton;
    engine::Ref<engine::HoldButton> downButton;
    engine::Ref<engine::OnScreenStick> stick;

    // This frame's inputs as the controls read them, each -1..1.
    float lift() const;
    float forward() const;
    float turn() const;

    void AddTo(DriveControls& record) override;
};

}  // namespace kit
