/*
 * Ties a 2D collider to its overlap world and gives the derived shapes their placement in the
 * plane. Centre, scale and angle are worked out from the transform at each call, so moving the
 * object needs no notification.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

namespace engine {

Collider2D::~Collider2D() {
    // The false stops trigger exits from being queued for a collider that is being destroyed.
    if (world_ && entry_ >= 0)
        world_->Remove(*this, false);
}

void Collider2D::SetOffset(Vec2 offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
        log::Error("Collider2D '{}': refused a non-finite offset", gameObject().name());
        return;
    }
    offset_ = offset;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* body = t->gameObject().GetComponent<Rigidbody2D>())
            return body;
    return nullptr;
}

void Collider2D::OnEnable() {
    Physics2D::Of(engine()).Add(*this);
}

void Collider2D::OnDisable() {
    if (world_)
        world_->Remove(*this);
}

Vec2 Collider2D::WorldCenter() const {
    const Vec3 p = transform().TransformPoint(Vec3(offset_, 0.0f));
    return Vec2(p.x, p.y);
}

Vec2 Collider2D::PlaneScale() const {
    const Vec3 s = transform().lossyScale();
    // Signs are dropped so a mirrored object still yields positive sizes.
    return Vec2(std::abs(s.x), std::abs(s.y));
}

float Collider2D::PlaneAngle() const {
    // A quarter turn about Z takes right to (0, 1), which gives pi/2.
    const Vec3 right = transform().rotation() * math::kRight;
    return std::atan2(right.y, right.x);
}

}  // namespace engine
