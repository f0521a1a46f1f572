#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/gameplay/PlayerContact.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
}  // namespace engine

namespace citydrive {

// A fail volume: the player falling or driving into it is put back, at the mission's start
// during a mission, otherwise set back on its wheels where it is (LevelManager_ZQ::Respawn).
class ForFail : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    PlayerPresence presence_;  // a car's several colliders are one entry
};

// A parking spot whose animation starts when the player arrives.
class ParkingTrigger : public engine::Behaviour {
  public:
    engine::Ref<engine::Animator> animator;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace citydrive
