/*
 * Holds a scene change back while a progress bar fills: LoadScene checks the name and starts a
 * coroutine, which moves the bar once a frame and then asks the engine for the scene.
 */
#include "kit/sceneloader/SceneLoader.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace kit {

void SceneLoader::LoadScene(const std::string& sceneName) {
    if (engine().sceneRegistry().IndexOf(sceneName) < 0) {
        engine::log::Error("Scene loader: no scene called '{}' in the build", sceneName);
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    // A call during a load drops the earlier one, and the bar starts again from zero.
    if (task_)
        StopCoroutine(task_);
    task_ = StartCoroutine(Load(sceneName));
}

// The name is taken by value, since the coroutine outlives the call that passed it.
engine::Task SceneLoader::Load(std::string sceneName) {
    const double start = engine().RealNow();
    for (;;) {
        const double shown = engine().RealNow() - start;
        const float progress = minimumSeconds > 0.0f
                                   ? std::min(1.0f, static_cast<float>(shown / minimumSeconds))
                                   : 1.0f;
        if (engine::Slider* bar = progressBar.Get())
            bar->SetValue(progress);
        if (progress >= 1.0f)
            break;
        co_await engine::NextFrame();
    }
    task_ = {};
    engine().LoadScene(sceneName);
}

}  // namespace kit
