#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// The keyboard's way into the pause panel: Escape pauses play and, on the pause panel,
// resumes it. While another panel has the screen (a fail, death, level-complete or loading
// panel, the objective, the phone) or a full-screen ad or form lies over the game, the key does
// nothing, as there is no pause button then.
class PauseKey : public engine::Behaviour {
  protected:
    void Update() override;
};

}  // namespace citydrive
