#include "game/gameplay/PlayerContact.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"

#include <algorithm>

namespace citydrive {

using namespace engine;

bool IsPlayerCollider(Collider& other, std::string_view tag) {
    if (other.CompareTag(tag))
        return true;
    Rigidbody* body = other.attachedRigidbody();
    if (body && body->CompareTag(tag))
        return true;
    GameManager* manager = GameManager::Instance.Get();
    if (!manager || manager->TpsStatus == PlayerStatus::ThirdPerson || !body)
        return false;
    const GameObject* car = manager->CurrentCar.Get();
    return car && &body->gameObject() == car;
}

bool PlayerPresence::Enter(Collider& other) {
    // Colliders destroyed while inside never sent their exit.
    std::erase_if(inside_, [](Handle h) { return !ObjectDB::Resolve(h); });
    const Handle h = other.handle();
    if (std::find(inside_.begin(), inside_.end(), h) != inside_.end())
        return false;
    inside_.push_back(h);
    return inside_.size() == 1;
}

void PlayerPresence::Exit(Collider& other) {
    std::erase(inside_, other.handle());
}

}  // namespace citydrive
