#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelCollider.h"

#include <vector>

namespace kit {

// Anti-roll bars for a traffic car: per axle, the difference in suspension compression of its
// two wheels pushes the more compressed side up and the other down, so the body leans less in
// corners and settles back level. Without axles given it takes the front and rear pairs of the
// CarController on its object or above.
class AntiRoll : public engine::Behaviour {
  public:
    struct Axle {
        engine::Ref<engine::WheelCollider> left;
        engine::Ref<engine::WheelCollider> right;
        float stiffness = 15000.0f;  // newtons per metre of compression difference
    };
    std::vector<Axle> axles;
    // Used for the controller's axles when none are given.
    float frontStiffness = 18000.0f;
    float rearStiffness = 12000.0f;

  protected:
    void Awake() override;
    void FixedUpdate() override;

  private:
    void FindAxles();
    bool searched_ = false;
};

}  // namespace kit
