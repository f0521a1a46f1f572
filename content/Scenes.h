#pragma once

namespace engine {
class Engine;
}

namespace citydrive::content {

// The build's scenes in build-index order: splash 0, "Screen Selection" 1, the menu 2
// ("MainMenu", also loaded as "MenuScene_ZQ"), "GamePlay_ZQ" 3, "GamePlay" 4. The scene
// before a gameplay scene is the menu, as the level-complete screens expect.
void RegisterScenes(engine::Engine& engine);
// Tells the game which scenes its moves lead to (called by RegisterScenes).
void HandSceneRoutes(engine::Engine& engine);

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kScreenSelection = "Screen Selection";
inline constexpr const char* kMenuScene = "MainMenu";
inline constexpr const char* kMenuSceneAlias = "MenuScene_ZQ";
inline constexpr const char* kOpenWorldScene = "GamePlay_ZQ";
inline constexpr const char* kFreeDriveScene = "GamePlay";

}  // namespace citydrive::content
