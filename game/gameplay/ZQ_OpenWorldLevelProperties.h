#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/timeline/PlayableDirector.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

// One open-world mission's set-up object, shown by the open-world manager when the mission is
// accepted: it starts the mission timer, shows the objective, plays the mission's cut-scene
// when it has one, and runs its checkpoint chain (the gates, or a lap's route and finish)
// with the traffic switched off. DestryMe ends it.
class ZQ_OpenWorldLevelProperties : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> PlayerPosition;  // the mission's start
    std::string LevelStatment;                      // the objective
    float Times = 60.0f;                            // seconds allowed
    bool CheckSetposition = true;  // move the vehicle to PlayerPosition when the mission starts
    bool isCutScene = false;
    engine::Ref<engine::GameObject> Timeline;
    engine::Ref<engine::PlayableDirector> Director;
    // The mission's chain (a checkpoint run's gates, a lap's route); none for a plain mission.
    engine::Ref<engine::Behaviour> checkpointController;

    // The cut-scene's skip button: its end at once, the scheduled end called off.
    void SkipNow();
    // The mission cut-scene's end.
    void HideTimeline();
    // Mission end: the route line hidden, the chain off and the traffic back, the timer stopped.
    void DestryMe();

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    // The chain on, the counter bar shown, and a moment later the traffic hidden.
    void StartChain();
    // The driving controls of the player's mode, shown or hidden.
    void SetControlsShown(bool shown);
};

}  // namespace citydrive
