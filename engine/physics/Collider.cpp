/*
 * Keeps the trigger flag and surface values shared by the 3D colliders and passes changes on to
 * the physics world. An accepted change bumps a version number and tells the world, if the
 * collider has one. Switching on and off enters and leaves that world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (world_ && record_ >= 0)
        world_->ColliderDisabled(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_)
        return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    if (!physics::Finite(friction) || friction < 0.0f) {
        log::Error("Collider '{}': refused friction {}", gameObject().name(), friction);
        return;
    }
    friction_ = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness) {
    if (!physics::Finite(bounciness) || bounciness < 0.0f) {
        log::Error("Collider '{}': refused bounciness {}", gameObject().name(), bounciness);
        return;
    }
    bounciness_ = bounciness;
    ShapeChanged();
}

// A disabled body is passed over and the search goes on upward, so a collider under one can still
// belong to a body higher up.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& component : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()))
                if (rb->isActiveAndEnabled())
                    return rb;
    return nullptr;
}

void Collider::ShapeChanged() {
    // Counted even without a world, so a shape kept from before the change can be recognised as
    // outdated.
    ++shapeVersion_;
    if (world_)
        world_->ColliderChanged(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Of(engine()).ColliderEnabled(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->ColliderDisabled(*this);
}

}  // namespace engine
