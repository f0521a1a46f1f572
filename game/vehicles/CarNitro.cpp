/*
 * Runs the nitro from button to camera. PlayerCarControls ends a burst when the bar is nearly
 * empty, refills the tank and spends a saved refill, or offers one by video. CarNitro runs on each
 * physics step for the car being driven: it copies the tank level into the shared bar and reads
 * the controls' Nos flag to drive zoom, screen effect and shake. The two depend on each other,
 * since the bar CarNitro writes is what the controls read to end the burst. The refill count lives
 * in PrefsManager.
 */
#include "game/vehicles/CarNitro.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/core/VehicleHost.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"

#include <string>

namespace citydrive {

using namespace engine;

PlayerCarControls* PlayerCarControls::Find(Engine& engine) {
    return engine.FindObjectOfType<PlayerCarControls>(true);
}

void PlayerCarControls::Start() {
    kit::CarControls::Start();
    SetControlScheme(PrefsManager::GetControlls());
    GetVehicles();
    const VehicleScreens screens = VehicleHost::ScreensOf(engine());
    // References already assigned are kept; the screens only fill the gaps.
    if (!NosFiller)
        NosFiller = screens.carNitroFill;
    if (!NosButton)
        NosButton = screens.carNitroButton;
    if (!NosCountText)
        NosCountText = screens.carNitroCount;
    ShowCount();
    // With no refills left, the count just written is blanked, so the player sees the video button
    // instead of a 0.
    if (PrefsManager::GetNosCounter() <= 0) {
        if (NosCountText)
            NosCountText->SetText("");
        if (NosButton)
            NosButton->SetActive(true);
    }
}

void PlayerCarControls::GetVehicles() {
    // From the car kit's registry: a walk of the scene (a city of pooled traffic cars) would
    // cost the first frame of play a millisecond.
    std::vector<kit::CarController*> cars;
    kit::CarController::AllControllers(engine(), cars);
    vehicles_.assign(cars.begin(), cars.end());
}

void PlayerCarControls::ShowCount() {
    if (NosCountText)
        NosCountText->SetText(std::to_string(PrefsManager::GetNosCounter()));
}

void PlayerCarControls::RefillPlayerCars() {
    // The tank is refilled only on enabled cars that the player drives, so traffic keeps its own
    // level.
    for (kit::CarController* car : kit::CarController::EnabledControllers(engine()))
        if (car->playerDriven())
            car->NoS = 100.0f;
}

void PlayerCarControls::AfterInputMapping(kit::CarController& car) {
    if (const HoldButton* drift = driftButton.Get(); drift && drift->pressed())
        car.controls.handBrake = true;
    if (!car.useFuelConsumption && car.controls.throttle > 0.0f)
        car.useFuelConsumption = true;  // a dry tank shows its panel again
    if (!Nos)
        return;
    // The bar holds NoS / 100, so the limit of 0.05 is reached with 5 units left. Without a bar
    // the tank is read directly.
    const float fill = NosFiller ? NosFiller->fillAmount() : car.NoS / 100.0f;
    if (fill > kNitroEndFill)
        return;
    // Clearing Nos makes the next call return early. The bar keeps its old fill until CarNitro's
    // next physics step, so a flag left set could spend a second refill.
    Nos = false;
    car.controls.boost = false;
    car.controls.throttle = 0.0f;
    log::Info("Nos Refilled");
    RefillPlayerCars();
    const int counter = PrefsManager::GetNosCounter();
    // A count of 2 drops to 1 and is shown; a count of 1 is left as it is, and the video button
    // replaces the number. The tank has been refilled in both cases.
    if (counter < 2) {
        if (NosCountText)
            NosCountText->SetText("");
        if (NosButton)
            NosButton->SetActive(true);
    } else {
        PrefsManager::SetNosCounter(counter - 1);
        ShowCount();
    }
}

void PlayerCarControls::FillNos() {
    // Fills the tank without spending a refill; the count shown is whatever is saved at this
    // moment.
    if (NosButton)
        NosButton->SetActive(false);
    ShowCount();
    RefillPlayerCars();
}

void PlayerCarControls::GiveNos() {
    // The callback may run after these controls are gone, so it holds a Ref and tests it instead
    // of capturing a bare pointer.
    AdRequests::ShowRewardedVideo([self = Ref<PlayerCarControls>(this)] {
        if (self)
            self->GiveNosNow();
    });
}

void PlayerCarControls::GiveNosNow() {
    if (VehicleHost* host = VehicleHost::Of(engine()))
        host->PanelShown();
    // Saved before FillNos, which reads the count back to display it.
    PrefsManager::SetNosCounter(2);
    FillNos();
    kit::analytics::GameAnalytics::Of(engine()).NewAdEvent(kit::analytics::AdAction::RewardReceived,
                                                           kit::analytics::AdType::RewardedVideo,
                                                           "Admob", "Fill_Nos_With_Video");
}

// ---- Per car ----------------------------------------------------------------------------------

void CarNitro::FixedUpdate() {
    // Only the car being driven owns the shared bar and the camera.
    auto* car = GetComponent<kit::CarController>();
    if (!car || !car->useNOS || !car->playerDriven()) {
        SetShaking(false);  // got out while it fired: the next car starts with a still camera
        return;
    }
    const VehicleScreens screens = VehicleHost::ScreensOf(engine());
    const float dt = time().fixedDeltaTime;
    const bool firing = car->controls.boost && car->controls.throttle >= 0.2f && car->NoS > 2.0f;
    if (!firing && car->NoS <= 2.0f && PrefsManager::GetNosCounter() <= 0 && screens.carNitroButton)
        screens.carNitroButton->SetActive(true);

    if (!searched_) {
        // Set before the lookup, so the rig is searched for once per component. The rig's first
        // child is taken as the screen effect.
        searched_ = true;
        if (screens.carCameraRig) {
            cameraRig_ = screens.carCameraRig;
            const auto children = cameraRig_->transform().children();
            if (!children.empty())
                effect_ = &children.front()->gameObject();
        }
    }
    if (!controls_)
        controls_ = PlayerCarControls::Find(engine());
    const bool nitro = controls_ && controls_->Nos;
    if (auto* rig = cameraRig_ ? cameraRig_->GetComponent<kit::CarCamera>() : nullptr) {
        if (Camera* camera = rig->cam()) {
            const float fov = camera->fieldOfView;
            // The view widens from 60 to 100 degrees in one second, 0.8 degrees per 0.02 s step,
            // and min and max stop it overshooting. The effect is switched only while the view is
            // moving; at either limit it keeps its last state.
            if (nitro && fov < kWideFieldOfView) {
                rig->SetFieldOfView(std::min(kWideFieldOfView, fov + kZoomSpeed * dt));
                if (effect_)
                    effect_->SetActive(true);
            } else if (!nitro && fov > kNormalFieldOfView) {
                rig->SetFieldOfView(std::max(kNormalFieldOfView, fov - kZoomSpeed * dt));
                if (effect_)
                    effect_->SetActive(false);
            }
        }
    }
    if (screens.carNitroFill)
        screens.carNitroFill->SetFillAmount(car->NoS / 100.0f);
    SetShaking(nitro && cameraShake > 0.0f);
}

void CarNitro::SetShaking(bool shake) {
    // The callback is called only on a change, so a running shake is not restarted on every
    // physics step.
    if (shake == shaking_)
        return;
    shaking_ = shake;
    if (shakeCamera)
        shakeCamera(shake ? cameraShake : 0.0f);
}

}  // namespace citydrive
