/*
 * Measures the sounds the game registers in the process-wide default clip library. A static
 * initializer fills that library before any test body runs, so the tests can look clips up by name
 * at once. One test walks a table of expected lengths and loop flags and checks each clip's
 * samples; the other registers everything a second time and expects the entry to stay as it was.
 */
#include "engine/audio/ClipLibrary.h"
#include "game/core/GameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace citydrive {
namespace {

// The program registers the game's sounds at start-up; this suite does too, before any test.
const bool kSoundsRegistered = [] {
    RegisterSounds(engine::ClipLibrary::Default());
    return true;
}();

TEST(GameSoundsTest, EverySoundIsThereAudibleAndTheLoopsJoinCleanly) {
    const engine::ClipLibrary& library = engine::ClipLibrary::Default();
    struct Case {
        std::string_view name;
        float minSeconds, maxSeconds;
        bool loops;
    };
    const Case cases[] = {
        {sounds::kButtonClick, 0.01f, 0.1f, false}, {sounds::kTimerTick, 0.01f, 0.2f, false},
        {sounds::kCoin, 0.1f, 1.0f, false},         {sounds::kHorn, 0.2f, 2.0f, false},
        {sounds::kHornHeld, 1.0f, 1.0f, true},      {sounds::kEngineIdle, 1.0f, 1.0f, true},
        {sounds::kEngineLow, 1.0f, 1.0f, true},     {sounds::kEngineHigh, 1.0f, 1.0f, true},
        {sounds::kCrash, 0.5f, 3.0f, false},        {sounds::kGearChange, 0.1f, 1.0f, false},
        {sounds::kNitro, 0.5f, 3.0f, false},        {sounds::kMenuMusic, 8.0f, 8.0f, true},
        {sounds::kGameplayMusic, 8.0f, 8.0f, true}, {sounds::kLevelComplete, 1.0f, 4.0f, false},
        {sounds::kLevelFail, 1.0f, 4.0f, false},    {sounds::kWheelTick, 0.01f, 0.1f, false},
        {sounds::kCoinCount, 1.5f, 1.5f, false},    {sounds::kDogBark, 0.3f, 1.0f, false},
    };
    // The counts must agree, so a sound added to the library without a row in this table fails
    // here.
    EXPECT_EQ(library.names().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        engine::ClipRef clip = library.Get(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frequency(), engine::ClipLibrary::kFrequency);
        EXPECT_GE(clip->length(), c.minSeconds - 1e-3f);
        EXPECT_LE(clip->length(), c.maxSeconds + 1e-3f);
        // steepest is the largest jump between neighbouring samples and sets the bar for a loop's
        // seam: if no step inside the clip exceeds 0.1, the step from the last sample back to the
        // first may not either.
        float peak = 0.0f, steepest = 0.0f;
        const auto& s = clip->samples();
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i > 0)
                steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.8f + 1e-4f);
        if (c.loops)  // from the last sample to the first is no bigger a step than any other
            EXPECT_LE(std::abs(s.front() - s.back()), steepest);
        else  // one-off sounds die away instead of stopping with a click
            EXPECT_LT(std::abs(s.back()), 0.05f);
    }
    EXPECT_EQ(library.Get("Trumpet"), nullptr);
}

TEST(GameSoundsTest, RegisteringAgainChangesNothing) {
    engine::ClipLibrary& library = engine::ClipLibrary::Default();
    // Fetched before the second registration, so the comparison can tell whether the entry was
    // replaced.
    const engine::ClipRef before = library.Get(sounds::kCoin);
    RegisterSounds(library);
    EXPECT_EQ(library.Get(sounds::kCoin), before);
}

}  // namespace
}  // namespace citydrive
