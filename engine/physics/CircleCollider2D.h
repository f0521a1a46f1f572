#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; its radius grows with the larger of the object's x and y scale.
class CircleCollider2D final : public Collider2D {
  public:
    float radius() const { return radius_; }
    void SetRadius(float radius);
    Shape2D WorldShape() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
