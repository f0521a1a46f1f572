#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Color.h"

#include <cmath>

#include <memory>
#include <string>

namespace engine {
class Collider;
class Material;
class Renderer;
class Transform;
}  // namespace engine
namespace kit {
class CarController;
}

namespace citydrive {

// A blob shadow under a car: a plane kept just above the ground below, tilted toward it and
// fading with the height.
class CarShadow : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> ombrePlane;
    uint32_t layerMask = (1u << 9) | (1u << 13) | (1u << 14) | (1u << 15);

    static bool isHorizontale(engine::Vec3 normal) {
        return normal.y > 0.5f && std::abs(normal.x) < 0.5f && std::abs(normal.z) < 0.5f;
    }

    static constexpr float kRayLength = 20.0f;

  protected:
    void Start() override;
    void Update() override;

  private:
    float distance_ = 10.0f;
    // The plane's renderer, asked for its material on each use: its material list may be
    // replaced at any time.
    engine::Ref<engine::Renderer> renderer_;
    engine::Color newColor_{0.0f, 0.0f, 0.0f, 1.0f};
    engine::RaycastHit hit_;
};

// The brake lights' glow: on while the brake or the hand brake is applied.
class BrakeEmissionController : public engine::Behaviour {
  public:
    engine::Ref<kit::CarController> carController;  // the root's, when unset
    std::shared_ptr<engine::Material> emissionMaterial;
    float emissionIntensity = 1.0f;

    void SetEmission(bool enable);
    bool braking() const { return isBraking_; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool isBraking_ = false;
};

// Holds its object at one world orientation whatever its parent does.
class KeepUpright : public engine::Behaviour {
  public:
    engine::Vec3 KeepRot{0.0f, 180.0f, 90.0f};

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    engine::Quat wantedRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

// A water volume: the player falling in outside a car fails the mission.
class WaterTrigger : public engine::Behaviour {
  public:
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    std::string PlayerTag = "Player";
};

// A water surface turned over once, two seconds after the start.
class PlayWater : public engine::Behaviour {
  public:
    void SetTransform();

  protected:
    void Awake() override;
    void Start() override;
};

}  // namespace citydrive
