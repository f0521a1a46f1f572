#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/time/Task.h"
#include "engine/ui/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Image;
class Material;
}  // namespace engine

namespace citydrive {

// On a water volume: the height under which a camera is under water (the surface).
class WaterSurface : public engine::Behaviour {
  public:
    float underwaterHeight = 0.0f;
};

namespace vnc::FX {

enum class BlendMode { Multiply = 0, Overlay = 1, Screen = 2 };

class WaterCamera;

// While enabled, each frame: the up and down arrows move the object along world up (a follow
// rig puts it back where it follows), and the tint is on while the object is below `minHeight`.
class CameraController : public engine::Behaviour {
  public:
    engine::Ref<WaterCamera> waterCamera;
    float minHeight = 20.0f;  // the water surface
    float speed = 6.0f;
    int direction = 0;

    engine::TaskHandle RotateFan();

  protected:
    void OnEnable() override;

  private:
    engine::Task Follow();
};

// The underwater tint of a camera's picture: while `effectActive` and with a `Wobble` material,
// the picture is seen through the material in `underwaterColor`, blended by `Blend`; otherwise
// it is seen as it is. The tint is drawn by `screenTint`, an image over the whole screen.
class WaterCamera : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Material> Wobble;
    engine::Color underwaterColor{0.25f, 0.55f, 0.65f, 0.55f};
    BlendMode Blend = BlendMode::Multiply;
    std::string multiply = "FX/Multiply";
    std::string overlay = "FX/Overlay";
    std::string screen = "FX/Screen";
    bool effectActive = false;
    engine::Ref<engine::Image> screenTint;

    void SetBlend(BlendMode mode);
    // Whether the picture is tinted now.
    bool tinted() const { return tinted_; }

  protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    void ShowTint(bool shown);
    bool tinted_ = false;
};

}  // namespace vnc::FX

// Turns the underwater tint on while its object is inside a water volume (a collider tagged
// `waterTag`), taking that volume's surface as the height the tint starts under. The object is
// usually a camera rig without a body, so it looks for the volumes round it each physics step.
class checkWater : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;
    engine::Ref<vnc::FX::CameraController> cameraController;
    engine::Ref<vnc::FX::WaterCamera> waterCamera;
    std::string waterTag = "Water";
    bool IsOnGround = false;  // inside a water volume
    float probeRadius = 0.2f;

    void UpdateWaterEffect();

  protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void Enter(engine::Collider& volume);
    void Leave();
    engine::Handle inside_;                // the volume it is in
    std::vector<engine::Collider*> near_;  // what the probe touches, kept for its room
};

}  // namespace citydrive
