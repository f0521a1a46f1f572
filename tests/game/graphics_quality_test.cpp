/*
 * Saves each quality value in turn, applies it to the engine and reads back the level and the tier
 * that the level belongs to.
 */
#include "game/core/GraphicsQuality.h"

#include "engine/app/Application.h"
#include "engine/graphics/QualitySettings.h"
#include "game/core/PrefsManager.h"
#include "tests/support/EngineFixture.h"

namespace citydrive {
namespace {

class GraphicsQualityTest : public engine::testing::EngineFixture {};

TEST_F(GraphicsQualityTest, TheSavedQualityAppliesItsEngineLevelAndWrapsOutOfRangeValues) {
    struct Case {
        int saved;
        int level;
        std::string_view tier;
    };
    // 0 high, 1 medium, 2 low; below 0 is low and 3 or more high, as the settings wrap them.
    for (const Case& c : {Case{0, 6, "high"}, Case{1, 3, "medium"}, Case{2, 0, "low"},
                          Case{-1, 0, "low"}, Case{3, 6, "high"}, Case{99, 6, "high"}}) {
        SCOPED_TRACE(c.saved);
        PrefsManager::SetGameQuality(c.saved);
        ApplySavedQuality(*engine);
        EXPECT_EQ(engine->application().qualityLevel, c.level);
        // The tier is looked up from the applied level, not from the saved value, as the two
        // scales run in opposite directions: saved 0 becomes level 6, saved 2 becomes level 0.
        EXPECT_EQ(engine::QualityTierFor(engine->application().qualityLevel).name, c.tier);
    }
}

}  // namespace
}  // namespace citydrive
