#include "app/FrameStats.h"

#include <gtest/gtest.h>

namespace citydrive {
namespace {

TEST(FrameStatsTest, ReportsTheFramesAfterTheLastLoadWithTheLoadApart) {
    FrameStats stats;
    stats.Add(0.050, 900, false);  // a menu frame, before the scene the run ends in
    stats.Add(0.020, 5000, true);  // that scene's load
    // 100 frames: 1 ms each but one of 3 ms; allocations in two of them.
    for (int i = 0; i < 100; ++i)
        stats.Add(i == 40 ? 0.003 : 0.001, i == 7 ? 4 : (i == 8 ? 2 : 0), false);
    EXPECT_EQ(stats.count(), 100u);
    EXPECT_EQ(stats.Summary(),
              "frames 100, mean 1.020 ms, median 1.000 ms, p99 1.000 ms, max 3.000 ms (frame 41), "
              "load 20.0 ms; allocations per frame: mean 0.06, max 4, none in 98.0 % of frames");
    EXPECT_EQ(FrameStats().Summary(), "frames 0");
}

}  // namespace
}  // namespace citydrive
