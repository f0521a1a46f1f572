#pragma once

#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// A "Respawn" button over each leave button of the car and the two-wheelers, shown with it,
// that lifts the vehicle out of trouble.
void AddRespawnButtons(engine::Engine& engine);

// The plaza's cars come back 7 s after a rocket destroys them, where they stood.
void BringBackDestroyedCars(const std::vector<engine::Ref<engine::GameObject>>& cars);

}  // namespace citydrive::content
