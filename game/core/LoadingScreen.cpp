/*
 * Runs a timed bar: enabling it rewinds the slider and shows the rectangle ad, and updates advance
 * it through two one-shot steps.
 */
#include "game/core/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "game/core/AdRequests.h"

namespace citydrive {

void LoadingScreen::OnEnable() {
    if (engine::Slider* slider = loadingSlider.Get())
        slider->SetValue(0.0f);
    AdRequests::ShowRectBanner();
    oneTime = false;
    Single = false;
}

void LoadingScreen::Update() {
    engine::Slider* slider = loadingSlider.Get();
    if (!slider)
        return;
    // The slider clamps at 1; the bar is "full" from the frame it gets there.
    if (slider->value() < 1.0f)
        slider->SetValue(slider->value() + time().deltaTime * rate_);
    // With the default rate 0.27 and threshold 0.7 this comes after about 2.6 seconds of game
    // time, and the full bar after about 3.7.
    if (!oneTime && slider->value() >= adThreshold_) {
        AdRequests::HideRectBanner();
        AdRequests::ShowInterstitial();
        oneTime = true;
    }
    if (!Single && slider->value() >= 1.0f) {
        Single = true;
        gameObject().SetActive(false);
        OnFull();
    }
}

}  // namespace citydrive
