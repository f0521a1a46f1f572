#pragma once

#include "engine/core/Component.h"

#include <string>

namespace citydrive {

// The update button: opens the game's page in the store.
class UpdateNow : public engine::Behaviour {
  public:
    // The store's app-details address and the game's identifier on it (settings of the scene).
    std::string storeAddress = "https://play.google.com/store/apps/details?id=";
    std::string appIdentifier = "com.citydrive.game";

    void UpdateButtonClick();
};

}  // namespace citydrive
