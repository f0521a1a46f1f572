/*
 * Starts analytics on waking, then launches a coroutine for the scene change and sets the device
 * options beside it. The coroutine plays the menu music, waits briefly, records the arrival from
 * the splash and asks the loader for the routed scene.
 */
#include "game/core/Splash_ZQ.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/PrefsManager.h"
#include "game/core/SceneRoutes.h"
#include "game/core/SoundManagerZQ.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/sceneloader/SceneLoader.h"

namespace citydrive {

void Splash_ZQ::Awake() {
    kit::analytics::GameAnalytics::Of(engine()).Initialize();
}

void Splash_ZQ::Start() {
    StartCoroutine(ChangeScene());
    engine().application().sleepTimeout = engine::SleepTimeout::NeverSleep;
    SetFrameRateBasedOnDevice();
}

void Splash_ZQ::DirectGameplay() {
    PrefsManager::SetGameMode("missionmode");
}

void Splash_ZQ::SetFrameRateBasedOnDevice() {
    engine::Application& app = engine().application();
    const std::string model = app.device.model;
    const int memory = app.device.memoryMB;
    // A device with 2000 MB gets 30; one with 2001 MB gets its own refresh rate, such as 120.
    app.targetFrameRate = memory <= 2000 ? 30 : app.device.refreshRate;
    engine::log::Info("Device Model: {}, RAM: {}MB, Target FPS: {}", model, memory,
                      app.targetFrameRate);
}

engine::Task Splash_ZQ::ChangeScene() {
    if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
        sound->PlayAudio(sound->menuSound);
    co_await engine::WaitForSeconds(0.4);
    // Saved before the load is requested, so the next scene can already read 1.
    PrefsManager::SetComeFromSplash(1);
    if (engine::GameObject* loader = loading.Get()) {
        loader->SetActive(true);
        if (auto* sceneLoader = loader->GetComponent<kit::SceneLoader>())
            sceneLoader->LoadScene(SceneRoutes::Of(engine()).afterSplash);
    }
    co_await engine::WaitForSeconds(3.0);
}

}  // namespace citydrive
