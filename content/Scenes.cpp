/*
 * Fills the engine's scene registry with the builder of each scene and then sets the names the
 * game moves between. The order of the Add calls settles the build indices, so a new scene belongs
 * at the end.
 */
#include "content/Scenes.h"

#include "content/MenuScenes.h"
#include "content/SplashScene.h"
#include "content/TemporaryScenes.h"
#include "engine/core/Engine.h"
#include "game/core/SceneRoutes.h"

namespace citydrive::content {

void RegisterScenes(engine::Engine& engine) {
    engine::SceneRegistry& scenes = engine.sceneRegistry();
    scenes.Add(kSplashScene, BuildSplashScene);
    scenes.Add(kScreenSelection, BuildScreenSelection);
    const int menu = scenes.Add(kMenuScene, BuildMenuScene);
    // The alias needs the index Add returned, so the menu is registered first.
    scenes.AddAlias(kMenuSceneAlias, menu);
    scenes.Add(kOpenWorldScene, [](engine::Engine& e) { BuildGameplayScene(e, "Open World"); });
    scenes.Add(kFreeDriveScene, [](engine::Engine& e) { BuildGameplayScene(e, "Free Drive"); });
    HandSceneRoutes(engine);
}

void HandSceneRoutes(engine::Engine& engine) {
    SceneRoutes& routes = SceneRoutes::Of(engine);
    routes.afterSplash = kScreenSelection;
    routes.menu = kMenuSceneAlias;  // the name the gameplay scenes know the menu by
    routes.gameplay = kOpenWorldScene;
}

}  // namespace citydrive::content
