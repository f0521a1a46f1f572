#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace citydrive {

// On a drivable car of a level: the player's entry volume readies the car (its get-in button,
// its controller, the driving controls), and every finish volume the car drives into ends the
// level with the complete screen.
class TriggerManager : public engine::Behaviour {
  public:
    std::string FinishTag = "Finish";
    std::string AiCarTag = "AiCar";

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionStay(const engine::Collision& collision) override;
};

}  // namespace citydrive
