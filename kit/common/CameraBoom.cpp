#include "kit/common/CameraBoom.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float kSolidBodyMass = 100.0f;  // kilograms
constexpr float kStillSpeed = 1.0f;       // metres per second

bool IsOf(const engine::Transform* t, const engine::Transform* followed) {
    return t && followed && (t == followed || t->IsChildOf(*followed) || followed->IsChildOf(*t));
}

// Whether a hit is scenery the camera must stay in front of.
bool Blocks(const engine::RaycastHit& hit, const engine::Transform* followed) {
    if (IsOf(hit.transform(), followed))
        return false;
    if (const engine::Rigidbody* body = hit.rigidbody()) {
        if (IsOf(&body->transform(), followed))
            return false;
        // A body that moves on its own (traffic driving past) will be gone in a moment, and a
        // light one (a pickup, the dog, a bicycle) hides little; but a vehicle standing still,
        // like the tank the player has just left, is as solid as a wall.
        if (!body->isKinematic() &&
            (body->mass() < kSolidBodyMass || glm::length(body->velocity()) > kStillSpeed))
            return false;
    }
    return true;
}

}  // namespace

float CameraBoom::FreeDistance(engine::Engine& engine, Vec3 pivot, Vec3 back, float wanted,
                               const engine::Transform* followed) const {
    // A sweep that starts inside a collider passes through it, so after a hit that does not
    // count the sweep goes on from there.
    float travelled = 0.0f;
    for (int pass = 0; pass < 8 && travelled < wanted; ++pass) {
        engine::RaycastHit hit;
        if (!engine::Physics::SphereCast(engine, pivot + back * travelled, radius, back, hit,
                                         wanted - travelled, layers,
                                         engine::QueryTriggerInteraction::Ignore))
            return wanted;
        if (Blocks(hit, followed))
            return std::max(minDistance, travelled + hit.distance);
        travelled += hit.distance + 0.01f;
    }
    return wanted;
}

float CameraBoom::Update(engine::Engine& engine, Vec3 pivot, Vec3 back, float wanted,
                         float deltaTime, const engine::Transform* followed) {
    const float allowed = FreeDistance(engine, pivot, back, wanted, followed);
    // In at once, so a wall never stands between the camera and what it follows; out gently.
    if (!placed_ || allowed < current_)
        current_ = allowed;
    else
        current_ = math::MoveTowards(current_, allowed, returnSpeed * std::max(0.0f, deltaTime));
    placed_ = true;
    return current_;
}

}  // namespace kit
