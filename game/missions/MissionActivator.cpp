/*
 * Switches a scene object on and off by the player's distance. The shared Update runs a countdown;
 * when it runs out, the subclass's PickPlayer refreshes the remembered placement or calls the look
 * off, and only after that is the distance measured and the object switched, if its state differs.
 */
#include "game/missions/MissionActivator.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/gameplay/GameManager.h"
#include "game/missions/MissionTrigger.h"

#include <string>

namespace citydrive {

using namespace engine;

void ProximityActivator::TakeFirstChild() {
    if (!GetChild)
        return;
    // Cleared before the child test, so an object without children uses up the request too.
    GetChild = false;
    if (transform().childCount() == 0)
        return;
    GameObject& child = transform().GetChild(0)->gameObject();
    Switched() = &child;
    child.SetActive(false);
    gameObject().SetName(std::string(child.name()) + std::string(NameSuffix()));
}

void ProximityActivator::Update() {
    timeCheck -= time().deltaTime;
    if (timeCheck > 0.0f)
        return;
    timeCheck = kCheckEvery;
    if (!PickPlayer())
        return;
    // PickPlayer can return true without having found a placement, so this may still be null until
    // a first one is known.
    const Transform* player = Player.Get();
    if (!player)
        return;
    ++checks_;
    Distance = glm::distance(transform().position(), player->position());
    GameObject* target = Switched().Get();
    if (!target)
        return;
    if (Distance < DistanceToShowMission && !target->activeSelf())
        target->SetActive(true);
    else if (Distance >= DistanceToShowMission && target->activeSelf())
        target->SetActive(false);
}

namespace {

// Keeps the last placement when this look finds none.
bool Refresh(Ref<Transform>& player, bool skipHelicopter) {
    const GameManager* manager = GameManager::Instance.Get();
    if (skipHelicopter && manager && manager->TpsStatus == PlayerStatus::Heli)
        return false;
    if (Transform* placement = PlayerPlacement())
        player = placement;
    return true;
}

}  // namespace

bool MissionActivator::PickPlayer() {
    return Refresh(Player, true);
}

bool MissionActivatorw::PickPlayer() {
    return Refresh(Player, false);
}

bool TargetHandler::PickPlayer() {
    return Refresh(Player, false);
}

}  // namespace citydrive
