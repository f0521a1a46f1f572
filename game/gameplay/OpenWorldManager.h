#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "engine/timeline/PlayableDirector.h"
#include "game/gameplay/GameplayContext.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class ZQ_OpenWorldLevelProperties;

// The open-world manager of the gameplay scene: plays the intro cut-scene once per
// installation ("Cutseen"), and runs the acceptance of a mission: the next checkpoint or lap
// mission by the saved rotation ("CheckPointMission", "LapMission"), its set-up object shown
// and the player's vehicle moved to its start, behind a fade.
class OpenWorldManager : public engine::Behaviour {
  public:
    static inline SceneInstance<OpenWorldManager, &GameplayContext::openWorld> Instance;

    engine::Ref<engine::Transform> TpsSpawnPosition;   // the character's start
    engine::Ref<engine::Transform> CarSpawnPposition;  // the player vehicle's start
    std::vector<engine::Ref<ZQ_OpenWorldLevelProperties>> CheckPointMission;
    std::vector<engine::Ref<ZQ_OpenWorldLevelProperties>> LapMission;
    engine::Ref<ZQ_OpenWorldLevelProperties> CurrentMissionProperties;  // the running one
    bool isCutScene = false;                                            // the scene has an intro
    engine::Ref<engine::GameObject> Timeline;                           // the intro's objects
    engine::Ref<engine::PlayableDirector> Director;                     // the intro's player
    engine::Ref<engine::GameObject> ALLCARS;  // the parked cars, hidden under the intro

    bool IsMissionOn = false;  // a mission is running
    // A developer's switch: the portals and mission spots still come and go, but driving
    // through one offers nothing (a timed drive or the benchmark must not stop for an offer).
    bool OffersHeld = false;
    bool Checkpooint = false;  // it is (or the offer is) a checkpoint run
    bool LapTime = false;      // it is (or the offer is) a lap mission
    int TimeFade = 1000;       // ms of the fade on each side of the placement

    // Started by the mission's loading bar, which sets IsMissionOn first; the offer has set
    // Checkpooint or LapTime.
    void AcceptMission();
    // The running mission's start: the player's vehicle to its PlayerPosition when its
    // CheckSetposition says so.
    void SetTransform();
    // The intro's end: the car camera's far clip back by the device's memory, "Cutseen" = 1,
    // the parked cars back.
    void HideTimeline();

    // The car camera's far clip for a device with `memoryMB` of memory.
    static float FarClipForMemory(int memoryMB);
    static constexpr float kIntroFarClip = 10.0f;
    // The cut-scenes end this long before their timeline does.
    static constexpr float kCutSceneLead = 0.9f;

    // The traffic's cars (the group of the spawner on the game manager's traffic anchor),
    // hidden while a checkpoint run is on; "later" is 10 ms of game time on, run here since
    // a mission's set-up object is hidden as its end begins (its own tasks would stop).
    static void SetTrafficShown(bool shown);
    void SetTrafficShownLater(bool shown);
    static constexpr float kTrafficDelaySeconds = 0.01f;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task AcceptMissionSteps();
    engine::Task TrafficLater(bool shown);
};

}  // namespace citydrive
