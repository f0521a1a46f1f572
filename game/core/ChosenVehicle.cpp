#include "game/core/ChosenVehicle.h"

#include "game/core/PrefsManager.h"

namespace citydrive {
namespace {
int testDrive = -1;  // the item a test drive was paid for in this run, or none
}  // namespace

bool SelectionItemOwned(int item) {
    return item == 0 || PrefsManager::GetPlayerState(item) != 0;
}

void AllowTestDrive(int item) {
    testDrive = item;
}

int DrivableSelection() {
    const int saved = PrefsManager::GetSelectedPlayerValue();
    return saved > 0 && (SelectionItemOwned(saved) || saved == testDrive) ? saved : 0;
}

}  // namespace citydrive
