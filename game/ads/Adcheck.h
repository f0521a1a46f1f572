#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// An indicator that the next interstitial request will show an ad: active exactly when ads
// are on and the interstitial interval has elapsed, checked whenever it is enabled.
class Adcheck : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> adtxt;  // its own object unless the scene names another

  protected:
    void OnEnable() override;
};

}  // namespace citydrive
