#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// The menu's item selection screen. So far it carries the not-enough-coins popup, which its
// close button and the 500-coin video reward both close, and the moves between the menu's
// canvases; browsing and buying items join it later.
class PlayerSelectionZQ : public engine::Behaviour {
  public:
    static engine::Ref<PlayerSelectionZQ> instance;

    engine::Ref<engine::GameObject> notCash;  // the not-enough-coins popup
    engine::Ref<engine::GameObject> dogSelectionCanvas, menuCanvas, levelSelectionCanvas;

    void OffNoCash();
    // From the main menu on to the level screen.
    void RedirectToDogSelection();
    void SelectDogPlay();
    // Back from the level screen to the main menu.
    void BackToMainCanvas();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace citydrive
