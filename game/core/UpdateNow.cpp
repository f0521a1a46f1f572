/*
 * Joins the store address and identifier and opens the result.
 */
#include "game/core/UpdateNow.h"

#include "engine/core/Engine.h"

namespace citydrive {

void UpdateNow::UpdateButtonClick() {
    engine().application().OpenURL(storeAddress + appIdentifier);
}

}  // namespace citydrive
