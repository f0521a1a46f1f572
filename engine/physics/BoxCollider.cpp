/*
 * Checks a box collider's values and turns them into a Bullet box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"

#include <algorithm>

namespace engine {

void BoxCollider::SetCenter(Vec3 center) {
    if (!physics::Finite(center)) {
        log::Error("BoxCollider '{}': refused a non-finite center", gameObject().name());
        return;
    }
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    if (!physics::Finite(size)) {
        log::Error("BoxCollider '{}': refused a non-finite size", gameObject().name());
        return;
    }
    // Negative sizes are mirrored: -2 becomes 2.
    size_ = glm::abs(size);
    ShapeChanged();
}

// Bullet wants half extents. Size (1, 2, 1) at scale (2, -1, 0) gives extents (2, 2, 0.002), since
// the minimum keeps a flattened box from having no thickness or volume.
physics::BuiltShape BoxCollider::BuildShape(Vec3 scale) const {
    const Vec3 extents = glm::max(size_ * glm::abs(scale), Vec3(0.002f));
    physics::BuiltShape built;
    built.shape = std::make_unique<btBoxShape>(physics::ToBt(extents * 0.5f));
    built.volume = extents.x * extents.y * extents.z;
    return built;
}

}  // namespace engine
