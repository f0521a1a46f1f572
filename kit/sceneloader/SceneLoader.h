#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Task.h"

#include <string>

namespace engine {
class Slider;
}

namespace kit {

// A loading object: shown while a scene loads behind it, with a progress bar. The bar fills in
// real time (a paused game clock does not hold a scene change), and the scene is loaded once
// the bar has shown for `minimumSeconds`.
class SceneLoader : public engine::Behaviour {
  public:
    engine::Ref<engine::Slider> progressBar;
    float minimumSeconds = 1.0f;

    // Shows the loading object and loads the scene behind it. An unknown scene is refused
    // with an error line and the loading object is hidden again.
    void LoadScene(const std::string& sceneName);
    bool loading() const { return static_cast<bool>(task_); }

  private:
    engine::Task Load(std::string sceneName);
    engine::TaskHandle task_;
};

}  // namespace kit
