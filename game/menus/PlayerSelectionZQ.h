#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// The menu's item selection screen. So far it carries the not-enough-coins popup, which its
// close button and the 500-coin video reward both close; browsing, buying and the level
// screens join it with the menu.
class PlayerSelectionZQ : public engine::Behaviour {
  public:
    static engine::Ref<PlayerSelectionZQ> instance;

    engine::Ref<engine::GameObject> notCash;  // the not-enough-coins popup

    void OffNoCash();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace citydrive
