#pragma once

#include "engine/core/Object.h"
#include "game/core/VehicleHost.h"

namespace citydrive {

class GameManager;

// The gameplay as the vehicles see it: the game manager's mode and current vehicle, the
// screens' bars and buttons, the level's car camera and the open world's mission flag. Owned
// and registered by the game manager.
class GameplayVehicleHost final : public VehicleHost {
  public:
    explicit GameplayVehicleHost(GameManager& manager) : manager_(&manager) {}

    PlayerStatus playerMode() const override;
    ControlMode controlMode() const override;
    engine::GameObject* currentVehicle() const override;
    VehicleScreens screens() const override;
    bool missionRunning() const override;

    void Failed() override;
    void Stunt() override;
    void CallReached() override;
    void PanelShown() override;
    void VehicleStarted() override;
    engine::Task CollectCoin(engine::Behaviour& collector, engine::Ref<engine::GameObject> coin,
                             engine::Ref<engine::GameObject> effect,
                             const char* hideEffect) override;

  private:
    engine::Ref<GameManager> manager_;
};

}  // namespace citydrive
