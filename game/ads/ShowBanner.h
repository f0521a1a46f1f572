#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// On a screen: the rectangle ad shows exactly while the screen is visible.
class ShowBanner : public engine::Behaviour {
  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace citydrive
