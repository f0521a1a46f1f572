#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Physics.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace engine {
class GameObject;
}

namespace citydrive {

// A callback list set in the scene and called without arguments.
using SceneCallbacks = std::vector<std::function<void()>>;

// Turns every fan it is given about the fan's own forward axis, one step-wise task per fan.
class WindController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> AllFans;
    float rotateZSpeed = 100.0f;  // degrees per second

  protected:
    void Start() override;

  private:
    engine::Task Spin(engine::Ref<engine::GameObject> fan);
};

// Turns its own object about its forward axis.
class Rotate : public engine::Behaviour {
  public:
    float rotateZSpeed = 100.0f;  // degrees per second

  protected:
    void Update() override;
};

// Yaws its object by a curve of the time it has run: each frame the yaw grows by the curve's
// value times `speed`, and the object is held level (pitch and roll dropped).
class Rotator : public engine::Behaviour {
  public:
    engine::AnimationCurve curve;
    float speed = 0.0f;
    float time = 0.0f;  // seconds run so far

  protected:
    void Update() override;
};

// Shows one of its stunt effects, drawn again each frame, while its object is at least
// `heightToShow` above the ground below it; hides them all when it is lower. With no ground
// below at all the effects keep their state.
class ShowEffectsByHeight : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> StuntEffects;
    float heightToShow = 1.0f;
    uint32_t groundLayer = engine::Physics::DefaultRaycastLayers;

    void ShowRandomEffects();

  protected:
    void Update() override;
};

// An effect that switches its own object off a while after it is asked to.
class AutoDesactive : public engine::Behaviour {
  public:
    // Forgets any earlier request: only this delay (game seconds) counts.
    void SetAutoDesactivate(float time);
    void Desactive();

  protected:
    void Awake() override;
};

// The same for effect templates that carry their own copy.
class AutoDesactiveEffect : public AutoDesactive {};

// Switches its own object off `DeactivateTime` game seconds after each enabling; disabling
// it first calls that off.
class DeactivateByTime : public engine::Behaviour {
  public:
    float DeactivateTime = 3.0f;

    void DeactivateThis();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Destroys its own object `time` game seconds after it is enabled (when `useAuto`).
class DesrotyAfter : public engine::Behaviour {
  public:
    bool useAuto = true;
    int time = 5;  // seconds

    void Destroyme();

  protected:
    void Awake() override;
    void OnEnable() override;
};

// On enabling, shows one of its texts, drawn at random, and hides the others.
class enenableEffect : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> AllText;

  protected:
    void OnEnable() override;
};

// Shows exactly one of its objects, drawn from a generator of its own seeded with the
// component's identity; on creation when `enableOnStart`.
class vEnableRandomObject : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> objects;
    bool enableOnStart = false;

    virtual void EnableObject();

  protected:
    void Awake() override;

  private:
    std::mt19937 random_;
};

// Calls its lists when its object is switched on and off.
class vEnableDisableEvent : public engine::Behaviour {
  public:
    SceneCallbacks onEnable;
    SceneCallbacks onDisable;

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Gives the renderer on its object a fixed place in the draw order.
class SetSortOrder : public engine::Behaviour {
  public:
    int layerID = 8;

  protected:
    void Start() override;
};

}  // namespace citydrive
