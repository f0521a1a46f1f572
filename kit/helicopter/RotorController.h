#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {
class Transform;
}

namespace kit {

// Spins a rotor object about one of its own axes while enabled, winding up to full speed
// over `spinUpTime`. Disabled, it stops where it is and winds up from rest next time.
class RotorController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> rotor;  // this object when unset
    engine::Vec3 axis{0.0f, 1.0f, 0.0f};   // local; a tail rotor turns about its side axis
    float maxSpeed = 1440.0f;              // degrees per second
    float spinUpTime = 2.0f;               // seconds from rest to full speed

    float speed() const { return speed_; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    float speed_ = 0.0f;
};

}  // namespace kit
