#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// A traffic car the player can take over carries two bodies: the traffic look with its
// collider, and the drivable look with its collider and wheels. Only one is shown at a time.
class ChangeWheelTrafficToPlayer : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> TrafficCarCollider;
    engine::Ref<engine::GameObject> PlayerCarCollider;
    engine::Ref<engine::GameObject> PlayerCarWheel;
    engine::Ref<engine::GameObject> TrafficCarBody;
    engine::Ref<engine::GameObject> PlayerCarBody;

    void ChangeToPlayer() { Swap(true); }
    void ChangeToAI() { Swap(false); }

  private:
    void Swap(bool player) {
        for (const auto* traffic : {&TrafficCarCollider, &TrafficCarBody})
            if (*traffic)
                (*traffic)->SetActive(!player);
        for (const auto* drivable : {&PlayerCarBody, &PlayerCarCollider, &PlayerCarWheel})
            if (*drivable)
                (*drivable)->SetActive(player);
    }
};

}  // namespace citydrive
