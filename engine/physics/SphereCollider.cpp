/*
 * Turns a local radius and center into a Bullet sphere, reporting a shape change after each
 * accepted edit; refused values leave the old state.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"

#include <algorithm>

namespace engine {

void SphereCollider::SetCenter(Vec3 center) {
    if (!physics::Finite(center)) {
        log::Error("SphereCollider '{}': refused a non-finite center", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!physics::Finite(radius) || radius < 0.0f) {
        log::Error("SphereCollider '{}': refused radius {}", gameObject().name(), radius);
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

physics::BuiltShape SphereCollider::BuildShape(Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    // Radius 0 passes SetRadius, so the floor keeps the sphere from collapsing to a point. Radius
    // 0.5 under scale (1, -3, 2) gives 1.5.
    const float r = std::max(radius_ * std::max({s.x, s.y, s.z}), 0.001f);
    physics::BuiltShape built;
    built.shape = std::make_unique<btSphereShape>(r);
    built.volume = 4.0f / 3.0f * math::kPi * r * r * r;
    return built;
}

}  // namespace engine
