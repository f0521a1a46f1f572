/*
 * Two trigger volumes that react to the player's colliders alone: one asks the level manager for a
 * respawn once per entry, the other switches an animator on.
 */
#include "game/missions/MissionVolumes.h"

#include "engine/graphics/Animator.h"
#include "game/gameplay/LevelManager_ZQ.h"

namespace citydrive {

using namespace engine;

void ForFail::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other) || !presence_.Enter(other))
        return;
    if (LevelManager_ZQ* level = LevelManager_ZQ::instace.Get())
        level->Respawn();
}

void ForFail::OnTriggerExit(Collider& other) {
    presence_.Exit(other);
}

void ParkingTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other))
        return;
    if (Animator* a = animator.Get())
        a->SetEnabled(true);
}

}  // namespace citydrive
