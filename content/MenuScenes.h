#pragma once

namespace engine {
class Engine;
}

namespace citydrive::content {

// "Screen Selection": the profile onboarding on a fresh install, straight on to the menu once
// a profile is saved.
void BuildScreenSelection(engine::Engine& engine);
// The menu scene: the main menu with its settings, quit and privacy dialogs, the profile, the
// daily reward, the video store, the fortune wheel and the way on to gameplay.
void BuildMenuScene(engine::Engine& engine);

}  // namespace citydrive::content
