#include "engine/graphics/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Each plane is the fourth row of the matrix plus or minus one of the others.
    auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    f.planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                 row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& p : f.planes_) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f)
            p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vec4& p : planes_) {
        const Vec3 n(p);
        // Distance of the box corner furthest along the inward normal.
        const float reach = std::abs(n.x) * box.extents.x + std::abs(n.y) * box.extents.y +
                            std::abs(n.z) * box.extents.z;
        if (glm::dot(n, box.center) + p.w + reach < 0.0f)
            return false;
    }
    return true;
}

bool Frustum::Contains(Vec3 point) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), point) + p.w < 0.0f)
            return false;
    return true;
}

}  // namespace engine
