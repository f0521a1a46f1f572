// TEMPORARY: stand-in screens for "Screen Selection", the menu and the two gameplay scenes,
// until onboarding, the main menu and the gameplay content are built. Each is a titled screen
// with buttons that move between the scenes, so the scene flow can be played end to end.

#include "content/TemporaryScenes.h"

#include "content/GameplayWorld.h"
#include "content/SplashScene.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"

#include <functional>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using namespace engine;

struct ScreenButton {
    std::string name;
    std::string label;
    std::function<void(Engine&)> action;
};

// A titled screen with its buttons. Over the gameplay world (`overWorld`) it has no background,
// a small title and a row of small buttons along the top, so the city and the gameplay
// controls show.
GameObject* BuildScreen(Engine& engine, const std::string& title, Color background,
                        const std::vector<ScreenButton>& buttons, bool overWorld = false) {
    GameObject* canvas = CreateCanvas(engine, "Canvas");
    if (!overWorld)
        CreatePanel(canvas->transform(), "Background", background);
    Text* heading =
        overWorld
            ? CreateText(canvas->transform(), "Title", title, Vec2(75, 510), Vec2(900, 44), 30)
            : CreateText(canvas->transform(), "Title", title, Vec2(0, 300), Vec2(1400, 160), 80);
    heading->bold = true;
    heading->raycastTarget = false;
    heading->alignment = TextAnchor::MiddleCenter;
    // One column of buttons, or two when there are many; over the world, one on the right.
    const int columns = !overWorld && buttons.size() > 3 ? 2 : 1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ScreenButton& b = buttons[i];
        Vec2 position, size;
        if (overWorld) {
            // A row in the top strip between the minimap and the phone button.
            position = Vec2(-465.0f + 200.0f * static_cast<float>(i), 445.0f);
            size = Vec2(190.0f, 70.0f);
        } else {
            position = Vec2(columns == 1 ? 0.0f : (i % 2 == 0 ? -320.0f : 320.0f),
                            60.0f - 160.0f * static_cast<float>(i / columns));
            size = Vec2(560.0f, 120.0f);
        }
        Button* button = CreateButton(canvas->transform(), b.name, b.label, position, size);
        Engine* e = &engine;
        auto action = b.action;
        button->onClick.AddListener([e, action] {
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                sound->PlayOneShotSounds(sound->click);
            action(*e);
        });
    }
    return canvas;
}

void Load(Engine& engine, const char* scene) {
    engine.LoadScene(scene);
}

}  // namespace

void BuildScreenSelection(Engine& engine) {
    BuildScreen(engine, "Screen Selection", Color(0.10f, 0.14f, 0.22f, 1.0f),
                {{"Continue", "Continue", [](Engine& e) { Load(e, "MainMenu"); }}});
}

void BuildMenuScene(Engine& engine) {
    // Menu scenes carry a sound manager of their own for playing them directly; after the
    // splash it finds the first one registered and removes itself.
    BuildSoundManager(engine);
    BuildScreen(engine, "Main Menu", Color(0.12f, 0.18f, 0.12f, 1.0f),
                {{"OpenWorld", "Open World",
                  [](Engine& e) {
                      PrefsManager::SetGameMode("missionmode");
                      Load(e, "GamePlay_ZQ");
                  }},
                 {"FreeDrive", "Free Drive", [](Engine& e) {
                      PrefsManager::SetGameMode("free");
                      Load(e, "GamePlay");
                  }}});
}

void BuildGameplayScene(Engine& engine, const std::string& title) {
    BuildGameplayWorld(engine);
    auto withSound = [](void (SoundManagerZQ::*call)()) {
        return [call](Engine&) {
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                (sound->*call)();
        };
    };
    // Developer buttons over the gameplay screens until missions and their timer play on
    // their own: start the mission loading bar, stop and run the game clock, the timer sound.
    BuildScreen(
        engine, title, Color(0.20f, 0.20f, 0.24f, 1.0f),
        {{"Mission", "Start mission",
          [](Engine& e) {
              if (GameObject* panel = FindUiObject(e, "GameplayCanvas/FakeLoadingForMission"))
                  panel->SetActive(true);
          }},
         {"PauseClock", "Clock stop", [](Engine& e) { e.SetTimeScale(0.0f); }},
         {"ResumeClock", "Clock run", [](Engine& e) { e.SetTimeScale(1.0f); }},
         {"StartTicking", "Timer sound", withSound(&SoundManagerZQ::PlayTimmerSound)},
         {"StopTicking", "Timer off", withSound(&SoundManagerZQ::OffPlayTimmerSound)}},
        /*overWorld=*/true);
}

}  // namespace citydrive::content
