#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"
#include "engine/ui/UiEvent.h"
#include "game/core/PlayerStatus.h"
#include "game/gameplay/GameplayContext.h"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Material;
class Transform;
}  // namespace engine
namespace kit {
class HeliCamera;
}

namespace citydrive {

class GameManager;
class OpenWorldManager;

// The gameplay scene's level manager: at start-up it puts the chosen player vehicle and the
// character where the saved game and level modes say and readies the vehicle; it scrolls the
// entry cones, moves the vehicle to a mission's start and puts it back after a fall, and
// reacts to a mode switch.
class LevelManager_ZQ : public engine::Behaviour {
  public:
    static inline SceneInstance<LevelManager_ZQ, &GameplayContext::level> instace;

    // The player's vehicles, by the saved choice ("SELECTEDPlayer"); the chosen one.
    std::vector<engine::Ref<engine::GameObject>> Players;
    engine::Ref<engine::GameObject> SelectedPlayer;
    engine::Ref<engine::GameObject> FreeMode;          // shown in free drive
    engine::Ref<engine::GameObject> coinBar;           // the coin display, with a text child
    engine::Ref<engine::GameObject> VehicleCameraOld;  // the car camera rig
    engine::Ref<kit::HeliCamera> HeliCamera;
    engine::Ref<engine::GameObject> Dog;  // the companion, when the scene has one
    engine::Ref<engine::GameObject> TpsPlayer;
    engine::Ref<GameManager> gameManager;  // the one on this object
    std::vector<int> Reward;               // each level's reward, by "CURRENT_LEVEL" - 1
    int coinsCounter = 0;                  // coins picked up in this level
    std::vector<std::shared_ptr<engine::Material>> ConeEffects;  // scrolled each frame
    float multiplaxer = 0.5f;                                    // scroll speed
    float offset = 0.0f;                                         // scroll position
    engine::Ref<OpenWorldManager> _OpenWorldManager;

    // Moves the current vehicle to `CarPosition` (hidden while it moves, the car camera reset,
    // standing still); with CheckSetposition 0 (or no place) nothing happens.
    void SetTransform(engine::Transform* CarPosition, int CheckSetposition);
    // A fall: during a mission back to the mission's start, otherwise the current car set
    // back on its wheels where it is.
    void Respawn();
    // Logs the mode; unless flying, the car camera is shown exactly while driving a car.
    void VehicleStatus(PlayerStatus status);

    static constexpr double kWheelsDelaySeconds = 0.1;  // real time

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Task StartUp();
    // Players["SELECTEDPlayer"], or the first when the saved choice is not in the list (the
    // vehicle already set when there is no list).
    engine::GameObject* ChosenPlayer() const;
    void PlaceAtSpawns();

    engine::UiEvent<PlayerStatus>::ListenerId listener_ = 0;
};

}  // namespace citydrive
