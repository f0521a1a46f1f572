#pragma once

#include "engine/graphics/Bounds.h"
#include "engine/math/Math.h"

#include <array>

namespace engine {

// The six planes of a view volume, normals pointing inwards.
class Frustum {
  public:
    // From a combined projection * view matrix whose clip depth runs -w..w (the GL range).
    static Frustum FromMatrix(const Mat4& viewProjection);

    // True unless the box lies wholly outside one of the planes. Boxes near a corner may pass
    // although they are outside; that costs a draw, never a wrongly hidden object.
    bool Intersects(const Bounds& box) const;
    bool Contains(Vec3 point) const;

  private:
    std::array<Vec4, 6> planes_{};  // (normal, d): inside when dot(normal, p) + d >= 0
};

}  // namespace engine
