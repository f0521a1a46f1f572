#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"

namespace engine {
class GameObject;
}

namespace citydrive {

// The splash scene: starts the analytics, keeps the screen awake, sets the frame rate for the
// device, starts the menu music and moves on to the first screen after it (its scene route)
// behind the loading object.
class Splash_ZQ : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> loading;  // carries the scene loader

    // Bound to a control of the splash scene.
    void DirectGameplay();
    void SetFrameRateBasedOnDevice();

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Task ChangeScene();
};

}  // namespace citydrive
