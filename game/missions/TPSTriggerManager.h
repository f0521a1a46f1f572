#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace citydrive {

// On the on-foot player: walking into a vehicle's entry trigger makes that vehicle the game
// manager's current one and offers the matching get-in button (the plain one when the vehicle
// may be entered freely, else the one that asks for a rewarded video); walking out hides both
// and clears the current vehicle.
// On foot the player also picks up the coins walked into.
class TPSTriggerManager : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OffCoinsEffect();

  protected:
    void Awake() override;
};

}  // namespace citydrive
