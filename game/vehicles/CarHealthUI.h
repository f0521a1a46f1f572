#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}
namespace kit {
class Damage;
}

namespace citydrive {

// The health bar of the vehicle being driven; the game manager points it at the vehicle's
// health on every mount. The fill glides toward the health rather than jumping.
class CarHealthUI : public engine::Behaviour {
  public:
    engine::Ref<kit::Damage> carHealthController;
    engine::Ref<engine::Image> healthBarImage;
    float smoothSpeed = 5.0f;

  protected:
    void Start() override;
    void Update() override;

  private:
    float targetHealth_ = 0.0f;
};

}  // namespace citydrive
