#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// The first scene: the sound manager and the logger (both persist), the title with the build
// number, and the loading object that carries the scene loader.
void BuildSplashScene(engine::Engine& engine);
engine::GameObject* BuildSoundManager(engine::Engine& engine);

}  // namespace citydrive::content
