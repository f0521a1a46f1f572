#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Async.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace citydrive {

// A lap's finishing shot, on the finish volume: the player crossing it stops the timer and
// the play view, shows the finish camera (which keeps the vehicle in sight) for 8 s of real
// time, and then ends the mission with the screens' MissionComplete.
class WildAngle : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> MyCamera;
    static constexpr int kShotMs = 8000;

    void OnTriggerEnter(engine::Collider& other) override;

  protected:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    engine::Async Shot();
    bool shooting_ = false;
};

}  // namespace citydrive
