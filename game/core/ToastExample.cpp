/*
 * Passes one fixed text to the application's toast call.
 */
#include "game/core/ToastExample.h"

#include "engine/core/Engine.h"

namespace citydrive {

void ToastExample::Toast() {
    engine().application().ShowToast("This is a Toast");
}

}  // namespace citydrive
