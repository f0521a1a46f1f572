#include "content/SplashScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/core/BuildIdView.h"
#include "game/core/Logger.h"
#include "game/core/SoundManagerZQ.h"
#include "game/core/Splash_ZQ.h"
#include "kit/sceneloader/SceneLoader.h"

namespace citydrive::content {

using namespace engine;

GameObject* BuildSoundManager(Engine& engine) {
    const ClipLibrary& clips = ClipLibrary::Default();
    GameObject* go = engine.CreateGameObject("SoundManager");
    auto* music = go->AddComponent<AudioSource>();
    music->loop = true;
    music->playOnAwake = false;
    GameObject* resource = engine.CreateGameObject("Resource", &go->transform());
    resource->AddComponent<AudioSource>()->playOnAwake = false;
    auto* manager = go->AddComponent<SoundManagerZQ>();
    manager->resource = resource;
    manager->BgSound = clips.Get(sounds::kGameplayMusic);
    manager->menuSound = clips.Get(sounds::kMenuMusic);
    manager->click = clips.Get(sounds::kButtonClick);
    manager->LevelComplete = clips.Get(sounds::kLevelComplete);
    manager->levelFail = clips.Get(sounds::kLevelFail);
    manager->timer = clips.Get(sounds::kTimerTick);
    return go;
}

void BuildSplashScene(Engine& engine) {
    BuildSoundManager(engine);
    engine.CreateGameObject("Logger")->AddComponent<Logger>();

    GameObject* canvas = CreateCanvas(engine, "Canvas");
    CreatePanel(canvas->transform(), "Background", Color(0.08f, 0.09f, 0.12f, 1.0f));
    auto* title =
        CreateText(canvas->transform(), "Title", "citydrive", Vec2(0, 120), Vec2(1200, 200), 120);
    title->bold = true;
    title->alignment = TextAnchor::MiddleCenter;
    auto* build = CreateText(canvas->transform(), "BuildId", "Build ID: ***", Vec2(760, -500),
                             Vec2(360, 60), 28);
    canvas->AddComponent<BuildIdView>()->text = build;

    GameObject* loading = CreateContainer(canvas->transform(), "Loading");
    auto* label =
        CreateText(loading->transform(), "Label", "Loading...", Vec2(0, -240), Vec2(600, 60), 40);
    label->alignment = TextAnchor::MiddleCenter;
    Slider* bar = CreateSlider(loading->transform(), "ProgressBar", Vec2(0, -320));
    bar->SetInteractable(false);
    auto* loader = loading->AddComponent<kit::SceneLoader>();
    loader->progressBar = bar;
    loading->SetActive(false);

    engine.CreateGameObject("Splash")->AddComponent<Splash_ZQ>()->loading = loading;
}

}  // namespace citydrive::content
