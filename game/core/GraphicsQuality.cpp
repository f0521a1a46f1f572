/*
 * Wraps the saved quality choice, looks up its engine level and writes that level to the
 * application.
 */
#include "game/core/GraphicsQuality.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "game/core/PrefsManager.h"

namespace citydrive {

int WrapSavedQuality(int saved) {
    if (saved < 0)
        return 2;
    if (saved >= 3)
        return 0;
    return saved;
}

int EngineQualityLevelFor(int savedQuality) {
    static constexpr int kLevels[3] = {6, 3, 0};
    // Wrapping first keeps the index within 0 to 2: a saved 5 becomes 0 and gives 6.
    return kLevels[WrapSavedQuality(savedQuality)];
}

void ApplySavedQuality(engine::Engine& engine) {
    engine.application().qualityLevel = EngineQualityLevelFor(PrefsManager::GetGameQuality());
}

}  // namespace citydrive
