#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace citydrive {

// A timed loading bar on a panel the screens switch on; it loads nothing itself. It fills in
// game time (a paused clock holds it), asks for an interstitial once at its threshold, and
// switches its panel off when full.
class LoadingScreen : public engine::Behaviour {
  public:
    engine::Ref<engine::Slider> loadingSlider;
    bool oneTime = false;  // the ad step has run
    bool Single = false;   // the end step has run

  protected:
    // For the bars with another rate and threshold (the mission's).
    LoadingScreen(float rate, float adThreshold) : rate_(rate), adThreshold_(adThreshold) {}

  public:
    LoadingScreen() : LoadingScreen(0.27f, 0.7f) {}

  protected:
    void OnEnable() override;
    void Update() override;
    // After the panel is switched off.
    virtual void OnFull() {}

  private:
    float rate_;
    float adThreshold_;
};

}  // namespace citydrive
