#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Transform;
}

namespace citydrive {

// Turns the city's coins about the vertical, so they read as pick-ups from afar. One
// behaviour for all of them, turning only those near the camera (nobody sees a far coin
// turn), in game time: a paused game's coins stand still.
class CoinSpinner : public engine::Behaviour {
  public:
    float degreesPerSecond = 180.0f;
    float reach = 90.0f;  // metres from the main camera

    // A coin's face, standing upright (pitched 90 degrees) and facing along `heading`.
    void Add(engine::Transform& face, float heading);
    size_t count() const { return coins_.size(); }
    float angle() const { return angle_; }

  protected:
    void Update() override;

  private:
    struct Coin {
        engine::Ref<engine::Transform> face;
        float heading;
    };
    std::vector<Coin> coins_;
    float angle_ = 0.0f;
};

}  // namespace citydrive
