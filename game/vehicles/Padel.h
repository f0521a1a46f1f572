#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class BikeControl;

// The bicycle's crank and pedals: each physics step they turn with the bicycle's speed,
// forward in a forward gear and backward (three times faster per unit of speed) in reverse,
// so the rider is seen pedalling the way the bicycle rolls.
class Padel : public engine::Behaviour {
  public:
    engine::Ref<BikeControl> linkToBike;
    engine::Ref<engine::GameObject> pedalLeft;
    engine::Ref<engine::GameObject> pedalRight;

  private:
    engine::Ref<engine::GameObject> ctrlHub;
    float energy = 0.0f;
    float slider = 0.0f;
    bool sliderRight = true;
    engine::Ref<engine::Transform> veloMan;
    engine::Ref<engine::Transform> stuntBike;

  public:
    bool stuntIsOn = false;

  private:
    bool inStunt = false;

  protected:
    void FixedUpdate() override;
};

}  // namespace citydrive
