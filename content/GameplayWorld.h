#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// The gameplay scenes' world, first version: the generated city, the sun and fog, and the
// player on foot with the third-person camera at the city's start place. The vehicles and the
// game manager's mode switches come next.
void BuildGameplayWorld(engine::Engine& engine);

}  // namespace citydrive::content
