#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the radius grows with the largest axis of the world scale.
class SphereCollider final : public Collider {
  public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

  protected:
    physics::BuiltShape BuildShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center_; }

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
};

}  // namespace engine
