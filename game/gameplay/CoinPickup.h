#pragma once

#include "engine/core/Object.h"
#include "engine/time/Task.h"

namespace engine {
class Behaviour;
class GameObject;
}  // namespace engine

namespace citydrive {

// A coin the player picked up, on foot or in the car being driven: the pickup effect shows
// for 4 s, a reward button is offered, 10 coins go into the wallet (the screens' coin bar
// follows it), and the coin is away for 5 s. Runs as a task of `collector`; missing screens
// are reported as an analytics error event and thrown.
class CoinPickup {
  public:
    static constexpr int kCoinValue = 10;
    static constexpr float kEffectSeconds = 4.0f;
    static constexpr double kAwaySeconds = 5.0;

    // `hideEffect` names the collector's operation that hides the effect (called by name
    // after kEffectSeconds).
    static engine::Task Collect(engine::Behaviour& collector, engine::Ref<engine::GameObject> coin,
                                engine::Ref<engine::GameObject> effect, const char* hideEffect);
};

}  // namespace citydrive
