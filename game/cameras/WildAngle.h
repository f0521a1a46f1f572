#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace citydrive {

// The finishing shot of a lap mission, on the finish volume: when the player crosses it, the
// mission timer stops, the play camera gives way to `MyCamera` (which keeps its eye on the
// player's vehicle), the car's nitro fires, the play controls go, and 8 s of real time later
// the mission-complete sequence begins.
class WildAngle : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    static constexpr int kShotMs = 8000;
    engine::Ref<engine::GameObject> MyCamera;  // the finishing-shot camera

    bool shooting() const { return shooting_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::Async Finish();
    bool shooting_ = false;
};

}  // namespace citydrive
