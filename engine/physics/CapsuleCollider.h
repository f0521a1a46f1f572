#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center`: `height` is the whole length, caps included, along `direction`
// (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider final : public Collider {
  public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

  protected:
    physics::BuiltShape BuildShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center_; }

  private:
    Vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
