#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

// A rectangle of `size`, turned with its object about Z.
class BoxCollider2D final : public Collider2D {
  public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);
    Shape2D WorldShape() const override;

  private:
    Vec2 size_{1.0f};
};

}  // namespace engine
