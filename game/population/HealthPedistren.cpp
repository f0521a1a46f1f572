#include "game/population/HealthPedistren.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "kit/character/AICharacter.h"

#include <cmath>

namespace citydrive {

namespace {
constexpr const char* kPlayerTag = "Player";
// Speed that costs one point of health.
constexpr float kSpeedPerPoint = 30.0f;
}  // namespace

void HealthPedistren::Start() {
    currentHealth = maxHealth;
    started_ = true;
}

void HealthPedistren::OnEnable() {
    // A pooled pedestrian revived comes back whole.
    if (started_ && dead_) {
        dead_ = false;
        currentHealth = maxHealth;
    }
}

void HealthPedistren::TakeDamage(float damage) {
    if (dead_ || !std::isfinite(damage))
        return;
    currentHealth -= damage;
    if (currentHealth <= 0.0f) {
        currentHealth = 0.0f;
        Die();
    }
}

void HealthPedistren::StruckBy(const engine::GameObject& other, float relativeSpeed) {
    if (other.CompareTag(kPlayerTag) && relativeSpeed >= collisionForceThreshold)
        TakeDamage(relativeSpeed / kSpeedPerPoint);
}

void HealthPedistren::OnCollisionEnter(const engine::Collision& collision) {
    if (const engine::GameObject* other = collision.gameObject.Get())
        StruckBy(*other, glm::length(collision.relativeVelocity));
}

// A person carries a trigger, not a solid body (a car is not stopped dead by a walker): the
// speed is the other body's against this one's.
void HealthPedistren::OnTriggerEnter(engine::Collider& other) {
    const engine::Rigidbody* body = other.attachedRigidbody();
    if (!body)
        return;
    engine::Vec3 own(0.0f);
    if (const auto* mine = GetComponent<engine::Rigidbody>())
        own = mine->velocity();
    // The tag may be on the vehicle's root (its body) or on the collider's own object.
    const engine::GameObject& who =
        other.gameObject().CompareTag(kPlayerTag) ? other.gameObject() : body->gameObject();
    StruckBy(who, glm::length(body->velocity() - own));
}

void HealthPedistren::Die() {
    if (dead_)
        return;
    dead_ = true;
    onDie.Invoke();
    if (auto* character = GetComponent<kit::AICharacter>()) {
        character->Kill();
        return;
    }
    engine().Destroy(&gameObject());
}

// ---- PedestrianBody ------------------------------------------------------------------------

void PedestrianBody::OnEnable() {
    sinceLook_ = lookEvery;  // looks on its first frame
    first_ = true;
}

void PedestrianBody::Set(bool on) {
    inWorld_ = on;
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->SetEnabled(on);
    gameObject().GetComponents(colliders_);
    for (engine::Collider* collider : colliders_)
        collider->SetEnabled(on);
}

void PedestrianBody::Update() {
    sinceLook_ += time().deltaTime;
    if (sinceLook_ < lookEvery)
        return;
    // After the first look, each at its own share of the interval: the walkers of one spawn
    // do not all look in the same frame.
    sinceLook_ = first_ ? lookEvery * float(handle().slot % 16) / 16.0f : 0.0f;
    first_ = false;
    const engine::Camera* camera = engine::Camera::Main(engine());
    // In at `reach`, out only a quarter further: one walking along the edge does not flicker
    // in and out (each change rebuilds the body in the physics world).
    const float d =
        camera ? glm::length(camera->transform().position() - transform().position()) : 1e30f;
    const bool near = inWorld_ ? d <= reach * 1.25f : d <= reach;
    if (near != inWorld_)
        Set(near);
}

}  // namespace citydrive
