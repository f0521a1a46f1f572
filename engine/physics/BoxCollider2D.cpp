/*
 * Keeps a rectangle's size and computes its shape in the plane on request.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y)) {
        log::Error("BoxCollider2D '{}': refused a non-finite size", gameObject().name());
        return;
    }
    size_ = glm::abs(size);
}

// Built afresh from the object's current pose, so SetSize has nothing to notify. Size 2 at plane
// scale 3 gives half extent 3.
Shape2D BoxCollider2D::WorldShape() const {
    Shape2D shape;
    shape.kind = Shape2D::Kind::Box;
    shape.center = WorldCenter();
    shape.halfExtents = size_ * 0.5f * PlaneScale();
    shape.angle = PlaneAngle();
    return shape;
}

}  // namespace engine
