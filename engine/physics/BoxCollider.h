#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's own space (scaled by its world scale).
class BoxCollider final : public Collider {
  public:
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 center);
    Vec3 size() const { return size_; }
    void SetSize(Vec3 size);

  protected:
    physics::BuiltShape BuildShape(Vec3 scale) const override;
    Vec3 shapeCenter() const override { return center_; }

  private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

}  // namespace engine
