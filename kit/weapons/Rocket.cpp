/*
 * Flies a launched body at constant speed and ends it in one blast. Each fixed step ages the
 * rocket, probes the stretch ahead and then renews the velocity. The timer, the probe and a
 * physics contact all end in Explode, where `exploded_` lets the first through and stops the rest.
 * One owner test serves the probe, the contacts and the blast.
 */
#include "kit/weapons/Rocket.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kit/weapons/Damage.h"

#include <unordered_set>

namespace kit {

using engine::Vec3;

void Rocket::Awake() {
    if (engine::Rigidbody* body = Body())
        body->SetUseGravity(false);
}

// Looks the body up again as long as the reference is empty, so callers have to test the result
// for null.
engine::Rigidbody* Rocket::Body() {
    if (!body_)
        body_ = GetComponent<engine::Rigidbody>();
    return body_.Get();
}

void Rocket::Launch() {
    launched_ = true;
    age_ = 0.0f;
    if (engine::Rigidbody* body = Body()) {
        body->SetUseGravity(false);
        body->SetVelocity(transform().forward() * speed);
    }
}

void Rocket::FixedUpdate() {
    if (!launched_ || exploded_)
        return;
    age_ += time().deltaTime;
    if (age_ >= lifeTime) {
        Explode(transform().position());
        return;
    }
    Vec3 point;
    // At 60 m/s, a step of 0.02 s probes 1.2 m ahead.
    if (LookAhead(speed * time().deltaTime, point)) {
        Explode(point);
        return;
    }
    // The motor: whatever it brushed against, it carries on straight along its nose.
    if (engine::Rigidbody* body = Body())
        body->SetVelocity(transform().forward() * speed);
}

bool Rocket::LookAhead(float distance, Vec3& point) {
    if (!(distance > 0.0f))
        return false;
    engine::Transform& self = transform();
    // The first acceptable hit is taken as the nearest, which relies on RaycastAll listing hits by
    // distance.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine(), self.position(), self.forward(), distance, hitLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
        engine::Collider* collider = hit.collider.Get();
        if (!collider || collider->transform().IsChildOf(self) ||
            IsOwnerPart(collider->gameObject()))
            continue;
        point = hit.point;
        return true;
    }
    return false;
}

void Rocket::OnCollisionEnter(const engine::Collision& collision) {
    if (exploded_)
        return;
    if (engine::GameObject* other = collision.gameObject.Get(); other && IsOwnerPart(*other))
        return;
    const Vec3 point =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    Explode(point);
}

bool Rocket::IsOwnerPart(const engine::GameObject& object) const {
    engine::GameObject* root = owner.Get();
    // With no owner set nothing counts as its part, so the rocket can hit whatever it meets.
    return root && (&object == root || object.transform().IsChildOf(root->transform()));
}

void Rocket::Explode(Vec3 point) {
    if (exploded_)
        return;
    // Set before any damage is dealt: TakeDamage can run death listeners, and one that calls
    // Explode again must find it already done.
    exploded_ = true;
    if (engine::Rigidbody* body = Body())
        body->SetVelocity(Vec3(0.0f));

    std::unordered_set<uint64_t> damaged, pushed;
    for (engine::Collider* collider :
         engine::Physics::OverlapSphere(engine(), point, explosionRadius, damageLayers)) {
        if (IsOwnerPart(collider->gameObject()) || collider->gameObject().IsPendingDestroy())
            continue;
        if (Damage* target = collider->GetComponentInParent<Damage>();
            target && damaged.insert(target->GetInstanceID()).second)
            target->TakeDamage(damage);
        engine::Rigidbody* rb = collider->attachedRigidbody();
        if (!rb || rb == body_.Get() || rb->isKinematic() ||
            !pushed.insert(rb->GetInstanceID()).second)
            continue;
        const Vec3 away = rb->worldCenterOfMass() - point;
        const float distance = glm::length(away);
        // With a radius of 5, a body centred 2 m away gets 1 - 2/5 = 0.6 of the force: 4800 of the
        // default 8000.
        const float falloff = engine::math::Clamp01(1.0f - distance / explosionRadius);
        // A body centred on the blast has no direction away from it, so it is pushed up instead of
        // dividing by zero.
        const Vec3 direction = distance > 1e-3f ? away / distance : engine::math::kUp;
        if (falloff > 0.0f && explosionForce > 0.0f)
            rb->AddForce(direction * (explosionForce * falloff), engine::ForceMode::Impulse);
    }

    if (explosionPrefab.build) {
        engine::GameObject* effect = engine().Instantiate(explosionPrefab, point);
        engine().Destroy(effect, explosionLifetime);
    }
    engine().Destroy(&gameObject());
}

}  // namespace kit
