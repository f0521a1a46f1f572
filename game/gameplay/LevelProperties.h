#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/gameplay/PlayerContact.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

// A challenge level: its objectives shown one at a time (shuffled in free mode), the start
// and drop placements, the time and the statement. The last objective reached completes the
// level.
class LevelProperties : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> PlayerPosition;  // the vehicle's start
    std::vector<engine::Ref<engine::GameObject>> LevelObjective;
    engine::Ref<engine::Transform> DropPosition;  // the character's
    std::string LevelStatment;
    float Time = 60.0f;
    int currentobjective = 0;
    bool freemode = false;

    // Called when the shown objective is reached: the next one, or the level complete.
    void Nextobjective();

    // The objective shown now, none once the level is complete.
    engine::GameObject* CurrentObjective() const;

  protected:
    void OnEnable() override;
    // The level's statement on the objective panel, once the screens exist.
    void Start() override;
};

// An objective of a challenge level: a volume that, when the player reaches it, tells its
// level (once) and hides itself.
class LevelObjectiveTrigger : public engine::Behaviour {
  public:
    engine::Ref<LevelProperties> level;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The trigger volume at the way into the second district: every entry of the player is
// reported.
class EnterInSecondCity : public engine::Behaviour {
  public:
    std::string PlayerTag = "Player";
    static constexpr std::string_view kEvent = "Player_Enter_In_Second_City";
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  private:
    PlayerPresence presence_;  // a car's several colliders are one entry
};

}  // namespace citydrive
