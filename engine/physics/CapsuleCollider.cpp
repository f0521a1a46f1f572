/*
 * Checks a capsule collider's values and builds the Bullet capsule for them. Setters refuse bad
 * input, keep the old value and log an error; accepted values end in ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"

#include <algorithm>

namespace engine {

void CapsuleCollider::SetCenter(Vec3 center) {
    if (!physics::Finite(center)) {
        log::Error("CapsuleCollider '{}': refused a non-finite center", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!physics::Finite(radius) || radius < 0.0f) {
        log::Error("CapsuleCollider '{}': refused radius {}", gameObject().name(), radius);
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!physics::Finite(height) || height < 0.0f) {
        log::Error("CapsuleCollider '{}': refused height {}", gameObject().name(), height);
        return;
    }
    height_ = height;
    ShapeChanged();
}

// BuildShape uses the axis as a vector index, so it has to stay within 0 to 2.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        log::Error("CapsuleCollider '{}': refused direction {} (0, 1 or 2)", gameObject().name(),
                   axis);
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

// Height counts the round caps but Bullet's does not, so two radii come off. Radius 0.5 and height
// 2 along Y at scale (1, 2, 3) give r = 0.5 * 3 = 1.5 and a cylinder of 4 - 3 = 1. When the caps
// use up the height, the cylinder is 0 and a sphere remains.
physics::BuiltShape CapsuleCollider::BuildShape(Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    const float along = s[direction_];
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    const float r = std::max(radius_ * across, 0.001f);
    const float cylinder = std::max(height_ * along - 2.0f * r, 0.0f);
    physics::BuiltShape built;
    switch (direction_) {
        case 0:
            built.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            break;
        case 2:
            built.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        default:
            built.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
    }
    built.volume = math::kPi * r * r * cylinder + 4.0f / 3.0f * math::kPi * r * r * r;
    return built;
}

}  // namespace engine
