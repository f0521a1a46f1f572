/*
 * Grows, tests and transforms axis-aligned boxes, going through the min and max corners to merge
 * them and through centre and half-extents for overlap tests.
 */
#include "engine/graphics/Bounds.h"

#include <cmath>

namespace engine {

void Bounds::Encapsulate(Vec3 point) {
    *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(Vec3 point) const {
    const Vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes overlap when their centres are no further apart on each axis than the half-extents added
// together; touching faces count.
bool Bounds::Intersects(const Bounds& other) const {
    const Vec3 d = glm::abs(other.center - center);
    const Vec3 reach = extents + other.extents;
    return d.x <= reach.x && d.y <= reach.y && d.z <= reach.z;
}

Vec3 Bounds::ClosestPoint(Vec3 point) const {
    return glm::clamp(point, min(), max());
}

Bounds Bounds::Transformed(const Mat4& m) const {
    // The new half-extents are the absolute linear part applied to the old ones.
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    // Absolute values keep opposite signs from cancelling: half-extents of 1 turned 45 degrees
    // about z give 0.707 + 0.707 = 1.414 in x and y.
    Vec3 e(0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            e[row] += std::abs(m[col][row]) * extents[col];
    Bounds out;
    out.center = c;
    out.extents = e;
    return out;
}

}  // namespace engine
