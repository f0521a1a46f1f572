#pragma once

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// The first scene: the sound manager, the logger, the reward dispatch, the remote
// configuration with the analytics start and the ad manager (all persist), the title with the
// build number, and the loading object that carries the scene loader.
void BuildSplashScene(engine::Engine& engine);
engine::GameObject* BuildSoundManager(engine::Engine& engine);
// The remote switches and event analytics, the attribution start and the forced-update panel.
engine::GameObject* BuildRemoteConfig(engine::Engine& engine);
// The ad manager on the simulated network's units, with the consent check beside it.
engine::GameObject* BuildAdManager(engine::Engine& engine);

}  // namespace citydrive::content
