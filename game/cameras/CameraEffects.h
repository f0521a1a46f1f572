#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

#include <array>

namespace engine {
class Camera;
class GameObject;
class LookAtConstraint;
class Transform;
}  // namespace engine

namespace citydrive {

// Per-layer view distances chosen by the device: on a device with at most 2560 MB, or at the
// saved low quality (2), the low distances and a nearer far plane; otherwise the normal ones.
// Layers: 22 large scenery, 23 medium, 24 the city's small pieces, 8 the small ones (roads).
class CameraCulling : public engine::Behaviour {
  public:
    float LargeDistance = 0.0f;
    float MedDistance = 0.0f;
    float SmallDistance = 0.0f;
    float SmallDistanceForCiity = 0.0f;
    float LowLargeDistance = 0.0f;
    float LowMedDistance = 0.0f;
    float LowSmallDistance = 0.0f;
    float LowSmallCameraFar = 0.0f;
    bool updatevalue = false;  // set: the normal distances are applied on the next frame

    static constexpr int kLargeLayer = 22;
    static constexpr int kMediumLayer = 23;
    static constexpr int kCityLayer = 24;
    static constexpr int kSmallLayer = 8;
    static constexpr int kLowMemoryMB = 2560;
    static constexpr int kLowQuality = 2;

    // Whether a device with `memoryMB` at saved quality `quality` takes the low distances.
    static bool UsesLow(int memoryMB, int quality);
    const std::array<float, 32>& distances() const { return distances_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Apply();

    engine::Ref<engine::Camera> camera_;
    std::array<float, 32> distances_{};
};

// Aims the look-at constraint of its object at a target. This one starts on the garage's car
// on show when the scene gives it (`garagePlayer`).
class LookAtTargetSetter : public engine::Behaviour {
  public:
    engine::Ref<engine::LookAtConstraint> lookAtConstraint;  // the object's own when unset
    engine::Ref<engine::GameObject> garagePlayer;

    void SetTarget(engine::GameObject* newTarget);

  protected:
    void Awake() override;
};

// The same for a camera's focus (the finishing shot aims it at the vehicle).
class LookAtTargetSetterForFoucs : public engine::Behaviour {
  public:
    engine::Ref<engine::LookAtConstraint> lookAtConstraint;  // the object's own when unset

    void SetTarget(engine::GameObject* newTarget);

  protected:
    void Awake() override;
};

// A hand-held shake: the object's local pose wanders round its rest by small random offsets
// that are drawn afresh every 0.2-0.3 s and followed by a spring. The shake is one for every
// copy (two shaking cameras shake alike).
class CameraNoise : public engine::Behaviour {
  public:
    float steadyCamEffect = 0.0f;  // magnitude 0..1; 0 leaves the object alone

    void ApplyNoise(float magnitude, float weight);
    const engine::InspectableType* inspectable() const override;

    struct Noise {
        float noiseTimer = 0.0f;
        engine::Vec3 noisePosOffset{0.0f}, noiseRotOffset{0.0f};
        engine::Vec3 noiseTargetPosOffset{0.0f}, noiseTargetRotOffset{0.0f};
        engine::Vec3 noiseCamPosVel{0.0f}, noiseCamRotVel{0.0f};
    };
    static Noise& shared();
    static void ResetShared() { shared() = Noise{}; }

  protected:
    void Update() override;
};

// Keeps the object where the car camera is.
class syncpositionWithCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> Rcc_CameraPosition;

  protected:
    void Update() override;
};

// On enabling, moves the object to the target's x and y, keeping its own z.
class ScreenToCameraPos : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;

  protected:
    void OnEnable() override;
};

// Turns the object to the main camera's yaw, keeping its own pitch and roll (a reflection
// camera that must face the way the view does).
class RotateToCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> mainCamera;  // the object tagged "MainCamera" when unset

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    engine::Vec3 gameobjectRotate_{0.0f};
    engine::Vec3 mainCameraVector_{0.0f};
};

// Lets a secondary camera draw only `FPS` frames a second: it is switched on for one frame
// every 1/FPS seconds and switches itself off once it has drawn.
class ReflectionCamLimiter : public engine::Behaviour {
  public:
    float FPS = 5.0f;

    void Render();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::Camera> renderCam_;
};

}  // namespace citydrive
