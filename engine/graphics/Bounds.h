#pragma once

#include "engine/math/Math.h"

namespace engine {

// An axis-aligned box, as a centre and half-extents.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};

    Bounds() = default;
    Bounds(Vec3 centre, Vec3 size) : center(centre), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }

    void Encapsulate(Vec3 point);
    void Encapsulate(const Bounds& other);
    void Expand(float amount) { extents += Vec3(amount * 0.5f); }
    bool Contains(Vec3 point) const;
    bool Intersects(const Bounds& other) const;
    // The point of the box nearest to `point` (the point itself when inside).
    Vec3 ClosestPoint(Vec3 point) const;
    // The box around this one after an affine transform (e.g. local to world).
    Bounds Transformed(const Mat4& matrix) const;
};

}  // namespace engine
