/*
 * Tests a collider against the tag first and the driven vehicle second, and keeps handles of those
 * inside a volume.
 */
#include "game/gameplay/PlayerContact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"

#include <algorithm>

namespace citydrive {

using namespace engine;

bool IsPlayerCollider(const Collider& other, std::string_view tag) {
    if (other.CompareTag(tag))
        return true;
    const Rigidbody* body = other.attachedRigidbody();
    if (body && body->CompareTag(tag))
        return true;
    const GameManager* manager = GameManager::Instance.Get();
    // On foot, CurrentCar may still be set, but its colliders are not the player's then.
    if (!manager || manager->TpsStatus == PlayerStatus::ThirdPerson || !manager->CurrentCar)
        return false;
    const GameObject* vehicle = manager->CurrentCar.Get();
    // A body's own object decides; only a collider without a body is traced up its parents.
    if (body)
        return &body->gameObject() == vehicle;
    for (const Transform* at = &other.transform(); at; at = at->parent())
        if (&at->gameObject() == vehicle)
            return true;
    return false;
}

bool PlayerPresence::Enter(Collider& other) {
    // Colliders destroyed while inside never sent their exit.
    std::erase_if(inside_, [](Handle h) { return !ObjectDB::Resolve(h); });
    const Handle h = other.handle();
    if (std::find(inside_.begin(), inside_.end(), h) != inside_.end())
        return false;
    inside_.push_back(h);
    // Colliders A then B give true, then false; once both have left, the next one gives true
    // again.
    return inside_.size() == 1;
}

void PlayerPresence::Exit(Collider& other) {
    std::erase(inside_, other.handle());
}

}  // namespace citydrive
