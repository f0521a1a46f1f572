/*
 * Drives the level selection screen. A mode button stores its choice through PrefsManager and then
 * either loads a gameplay scene behind the loading screen or replaces the mode panel with that
 * mode's level list. The preferences are written before the scene load is requested or the list is
 * shown. Enabling the screen brings the mode panel back and compares the saved level counter with
 * the mode thresholds.
 */
#include "game/menus/LevelSelection_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/AdRequests.h"
#include "game/core/PrefsManager.h"
#include "game/menus/MenuParts.h"
#include "kit/sceneloader/SceneLoader.h"

namespace citydrive {

using namespace engine;

engine::Ref<LevelSelection_ZQ> LevelSelection_ZQ::Instance;

namespace {

using menus::PlayClick;
using menus::Show;

// The lock is found by position, as child 0, so another child placed ahead of it would be toggled
// instead. A button without children is left alone.
void ShowLock(const Ref<GameObject>& button, bool shown) {
    if (button && button->transform().childCount() > 0)
        button->transform().GetChild(0)->gameObject().SetActive(shown);
}

}  // namespace

void LevelSelection_ZQ::Awake() {
    Instance = this;
}

void LevelSelection_ZQ::OnDestroy() {
    if (Instance.Get() == this)
        Instance = nullptr;
}

void LevelSelection_ZQ::OnEnable() {
    Show(Modes, true);
    if (!Levels.empty())
        Show(Levels[0], false);
    // The mode locks are as the progress has them each time the screen opens.
    UnlockModes();
}

// The loading screen goes up first and its own loader is preferred. Without a loading object, or
// without a loader in it, the engine loads the scene directly.
void LevelSelection_ZQ::LoadBehindScreen(const char* scene) {
    Show(loading, true);
    auto* loader = loading ? loading->GetComponentInChildren<kit::SceneLoader>(true) : nullptr;
    if (loader)
        loader->LoadScene(scene);
    else
        engine().LoadScene(scene);
}

void LevelSelection_ZQ::FreeMode() {
    PlayClick();
    LoadGameNow();
}

void LevelSelection_ZQ::LoadGameNow() {
    Show(Modes, false);
    PrefsManager::SetGameMode("free");
    LoadBehindScreen("GamePlay");
}

void LevelSelection_ZQ::MissionMode() {
    PlayClick();
    StartCoroutine(GoToGamePlay());
}

Task LevelSelection_ZQ::GoToGamePlay() {
    Show(Modes, false);
    PrefsManager::SetGameMode("missionmode");
    LoadBehindScreen("GamePlay_ZQ");
    // The loading screen is still up.
    co_await WaitForSecondsRealtime(kInterstitialDelaySeconds);
    AdRequests::ShowInterstitial();
}

void LevelSelection_ZQ::ChallangeMode(int modselect) {
    PlayClick();
    ModeSelected(modselect);
}

void LevelSelection_ZQ::ModeSelected(int modselect) {
    PlayClick();
    Show(Modes, false);
    PrefsManager::SetGameMode("challange");
    PrefsManager::SetLevelMode(modselect);
    // Every list but the chosen one is hidden, so no two modes' buttons ever show at once.
    for (const Ref<GameObject>& list : Levels)
        Show(list, false);
    // An index outside the lists leaves all of them hidden: with three lists, 0 to 2 show one and
    // 3 shows none.
    if (modselect >= 0 && modselect < static_cast<int>(Levels.size()))
        Show(Levels[size_t(modselect)], true);
}

// Both comparisons are strict: a counter of 10 opens neither mode, 11 opens the desert, and 21
// opens both.
void LevelSelection_ZQ::UnlockModes() {
    const int counter = PrefsManager::GetLevelLocking();
    if (counter > kDesertAfter)
        ShowLock(Desertmode, false);
    if (counter > kSnowAfter)
        ShowLock(snowmode, false);
}

}  // namespace citydrive
