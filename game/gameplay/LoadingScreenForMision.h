#pragma once

#include "game/core/LoadingScreen.h"

namespace citydrive {

// The mission's loading bar: slower, with an earlier ad, and when full it marks the mission
// as on and starts it (OpenWorldManager::AcceptMission).
class LoadingScreenForMision : public LoadingScreen {
  public:
    LoadingScreenForMision() : LoadingScreen(0.18f, 0.5f) {}

  protected:
    void OnFull() override;
};

}  // namespace citydrive
