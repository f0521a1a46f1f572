// TEMPORARY: stand-in screens for "Screen Selection", the menu and the two gameplay scenes,
// until onboarding, the main menu and the gameplay content are built. Each is a titled screen
// with buttons that move between the scenes, so the scene flow can be played end to end.

#include "content/TemporaryScenes.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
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

void BuildScreen(Engine& engine, const std::string& title, Color background,
                 const std::vector<ScreenButton>& buttons) {
    GameObject* canvas = CreateCanvas(engine, "Canvas");
    CreatePanel(canvas->transform(), "Background", background);
    Text* heading =
        CreateText(canvas->transform(), "Title", title, Vec2(0, 300), Vec2(1400, 160), 80);
    heading->bold = true;
    heading->alignment = TextAnchor::MiddleCenter;
    float y = 60.0f;
    for (const ScreenButton& b : buttons) {
        Button* button =
            CreateButton(canvas->transform(), b.name, b.label, Vec2(0, y), Vec2(560, 120));
        Engine* e = &engine;
        auto action = b.action;
        button->onClick.AddListener([e, action] {
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                sound->PlayOneShotSounds(sound->click);
            action(*e);
        });
        y -= 160.0f;
    }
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
    BuildScreen(engine, title, Color(0.20f, 0.20f, 0.24f, 1.0f),
                {{"Home", "Home", [](Engine& e) { Load(e, "MenuScene_ZQ"); }}});
}

}  // namespace citydrive::content
