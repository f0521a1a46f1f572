#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/core/PlayerStatus.h"
#include "game/gameplay/GameplayContext.h"

#include <vector>

namespace engine {
class GameObject;
}
namespace kit {
class HeliCamera;
}

namespace citydrive {

class GameManager;

// The gameplay scene's level manager. This first version holds the objects the mode switches
// use (the dog, the helicopter camera, the car camera) and reacts to a mode switch; the
// placement of the player's vehicle at start-up and the cone animation come with the level
// set-up.
class LevelManager_ZQ : public engine::Behaviour {
  public:
    static inline SceneInstance<LevelManager_ZQ, &GameplayContext::level> instace;

    // The player's vehicles, by the saved choice; the chosen one.
    std::vector<engine::Ref<engine::GameObject>> Players;
    engine::Ref<engine::GameObject> SelectedPlayer;
    engine::Ref<engine::GameObject> coinBar;           // the coin display, with a text child
    engine::Ref<engine::GameObject> VehicleCameraOld;  // the car camera rig
    engine::Ref<kit::HeliCamera> HeliCamera;
    engine::Ref<engine::GameObject> Dog;  // the companion, when the scene has one
    engine::Ref<engine::GameObject> TpsPlayer;
    engine::Ref<GameManager> gameManager;  // the one on this object
    std::vector<int> Reward;               // each level's reward, by "CURRENT_LEVEL" - 1
    int coinsCounter = 0;                  // coins picked up in this level

    // Logs the mode; unless flying, the car camera is shown exactly while driving a car.
    void VehicleStatus(PlayerStatus status);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    engine::UiEvent<PlayerStatus>::ListenerId listener_ = 0;
};

}  // namespace citydrive
