/*
 * Checks a circle's radius when it is set and derives the world circle from the object's transform
 * on request.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        log::Error("CircleCollider2D '{}': refused radius {}", gameObject().name(), radius);
        return;
    }
    radius_ = radius;
}

Shape2D CircleCollider2D::WorldShape() const {
    Shape2D shape;
    shape.kind = Shape2D::Kind::Circle;
    shape.center = WorldCenter();
    const Vec2 scale = PlaneScale();
    // Radius 0.5 at scale (2, -3) gives 1.5, as PlaneScale has already dropped the signs.
    shape.radius = radius_ * std::max(scale.x, scale.y);
    return shape;
}

}  // namespace engine
