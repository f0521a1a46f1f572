#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace kit {

class CarCamera;

// The car camera's effect for heavy vehicles: the view trembles with the engine, more as the
// vehicle goes faster. It sits on the rig's camera object and moves that object about its rest
// pose; switched off, the camera is back at rest at once. Off until the game switches it on.
class CarCameraEffect : public engine::Behaviour {
  public:
    engine::Ref<CarCamera> rig;     // the rig above when unset
    float idleAmplitude = 0.015f;   // metres at a standstill
    float speedAmplitude = 0.045f;  // metres more at `fullSpeed`
    float fullSpeed = 60.0f;        // km/h
    float rollDegrees = 0.35f;      // at the full amplitude
    float frequency = 11.0f;        // Hz, the engine's beat

    // The tremble's size now, metres.
    float amplitude() const { return amplitude_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    engine::Vec3 restPosition_{0.0f};
    engine::Quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float phase_ = 0.0f;
    float amplitude_ = 0.0f;
};

}  // namespace kit
