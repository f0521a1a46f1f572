/*
 * Opens level buttons by comparing their level number with the unlock counter of the stored
 * challenge mode. ModeUnlockCounter picks the counter, and both button components read it once as
 * they come up, so later progress does not reach a button already showing.
 */
#include "game/menus/LockingManager_ZQ.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/core/PrefsManager.h"

namespace citydrive {

using namespace engine;

namespace {

void ShowChild(Transform& t, size_t index, bool shown) {
    if (index < t.childCount())
        t.GetChild(index)->gameObject().SetActive(shown);
}

void Open(GameObject& object) {
    if (auto* button = object.GetComponent<Button>()) {
        button->SetInteractable(true);
        button->SetEnabled(true);
    }
}

}  // namespace

int ModeUnlockCounter(int previous) {
    switch (PrefsManager::GetLevelMode()) {
        case 0:
            return PrefsManager::GetLevelLocking();
        case 1:
            return PrefsManager::GetSnowLevelLocking();
        case 2:
            return PrefsManager::GetDesertLevelLocking();
        // An unknown mode keeps the caller's value. Both components start at 0, so with level
        // numbers from 1 nothing opens.
        default:
            return previous;
    }
}

void LockingManager_ZQ::OnEnable() {
    LockingValue = ModeUnlockCounter(LockingValue);
    // A counter of 3 opens levels 1 to 3; level 4 is left as the scene set it up.
    if (ID <= LockingValue) {
        ShowChild(transform(), 1, false);
        Open(gameObject());
    }
}

void LevelLockingCheck::Start() {
    LockingValue = ModeUnlockCounter(LockingValue);
    // With a counter of 5, level 4 is marked played, level 5 current, and level 6 has its button
    // disabled.
    if (ID < LockingValue) {
        ShowChild(transform(), 0, true);
        ShowChild(transform(), 2, false);
        Open(gameObject());
    } else if (ID == LockingValue) {
        ShowChild(transform(), 1, true);
        ShowChild(transform(), 2, false);
        Open(gameObject());
    } else if (auto* button = gameObject().GetComponent<Button>()) {
        button->SetEnabled(false);
    }
}

}  // namespace citydrive
