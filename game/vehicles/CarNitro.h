#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "kit/car/CarControls.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
class HoldButton;
class Image;
class Text;
}  // namespace engine
namespace kit {
class CarController;
}

namespace citydrive {

// The game's on-screen car controls: the car kit's controls plus the drift button and the
// nitro refills. A fired nitro runs until the bar is nearly empty; the tank then refills at
// once and one saved refill is used; with fewer than two left, a refill by video is offered.
class PlayerCarControls : public kit::CarControls {
  public:
    engine::Ref<engine::HoldButton> driftButton;  // works the hand brake while held
    engine::Ref<engine::Image> NosFiller;         // the screens', taken when the controls start
    engine::Ref<engine::GameObject> NosButton;    // the refill by video
    engine::Ref<engine::Text> NosCountText;

    // The scene's controls (one per gameplay scene).
    static PlayerCarControls* Find(engine::Engine& engine);

    void FillNos();
    void GiveNos();
    void GiveNosNow();
    void GetVehicles();
    const std::vector<engine::Ref<kit::CarController>>& vehicles() const { return vehicles_; }

    static constexpr float kNitroEndFill = 0.05f;

  protected:
    void Start() override;
    void AfterInputMapping(kit::CarController& car) override;

  private:
    void RefillPlayerCars();
    void ShowCount();
    std::vector<engine::Ref<kit::CarController>> vehicles_;
};

// Beside each player car's controller: the game's part of the nitro on each physics step —
// the video refill offered once the tank and the refills are spent, the camera zoom with its
// screen effect, and the nitro bar.
class CarNitro : public engine::Behaviour {
  public:
    static constexpr float kWideFieldOfView = 100.0f;
    static constexpr float kNormalFieldOfView = 60.0f;
    static constexpr float kZoomSpeed = 40.0f;  // degrees per second
    float cameraShake = 0.0f;  // the car camera's shake while the nitro fires, 0..1
    // Set by the scene: starts the car camera's shake at a magnitude, or stops it at 0.
    std::function<void(float magnitude)> shakeCamera;

  protected:
    void FixedUpdate() override;

  private:
    void SetShaking(bool shake);

    engine::Ref<PlayerCarControls> controls_;  // the scene's, found on first use
    engine::Ref<engine::GameObject> cameraRig_;
    engine::Ref<engine::GameObject> effect_;
    bool searched_ = false;
    bool shaking_ = false;
};

}  // namespace citydrive
