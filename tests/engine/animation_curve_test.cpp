#include "engine/math/AnimationCurve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurve, PassesThroughItsKeysHoldsItsEndsAndLoopsWhenAsked) {
    // Keys given out of order; a rise from 0 to 2 and back to 0, flat at each key.
    const AnimationCurve hold({{2.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 2.0f}});
    const AnimationCurve loop({{0.0f, 0.0f}, {1.0f, 2.0f}, {2.0f, 0.0f}}, true);
    struct Row {
        float t, held, looped;
    };
    for (const Row row : {Row{0.0f, 0.0f, 0.0f}, Row{1.0f, 2.0f, 2.0f}, Row{0.5f, 1.0f, 1.0f},
                          Row{-1.0f, 0.0f, 2.0f}, Row{3.0f, 0.0f, 2.0f}, Row{4.5f, 0.0f, 1.0f}}) {
        EXPECT_NEAR(hold.Evaluate(row.t), row.held, 1e-5f) << row.t;
        EXPECT_NEAR(loop.Evaluate(row.t), row.looped, 1e-5f) << row.t;
    }
    // Flat tangents ease in and out: a quarter of the way along is below a quarter of the rise.
    EXPECT_LT(hold.Evaluate(0.25f), 0.5f);
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 1.0f, 4.0f, 3.0f);
    EXPECT_NEAR(line.Evaluate(1.0f), 1.5f, 1e-5f);
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
}

}  // namespace
}  // namespace engine
