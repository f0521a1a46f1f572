/*
 * Hides a marker's renderer on start; a marker without one stays unchanged.
 */
#include "game/population/Waypoint.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"

namespace citydrive {

void Waypoint::Start() {
    if (auto* r = GetComponent<engine::Renderer>())
        r->SetEnabled(false);
}

}  // namespace citydrive
