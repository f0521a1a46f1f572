/*
 * Once the loading bar is full, sets the mission flag and then accepts the mission, or does
 * nothing without a world manager.
 */
#include "game/gameplay/LoadingScreenForMision.h"

#include "game/gameplay/OpenWorldManager.h"

namespace citydrive {

void LoadingScreenForMision::OnFull() {
    if (OpenWorldManager* world = OpenWorldManager::Instance.Get()) {
        world->IsMissionOn = true;
        world->AcceptMission();
    }
}

}  // namespace citydrive
