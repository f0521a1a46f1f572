/*
 * Exercises the engine's static random generator: replay from a seed, the exact limits of its
 * ranges, and the spread of random points and rotations. The tests that draw call InitState with a
 * fixed seed first, so their samples are the same on each run and the statistical bounds cannot
 * fail by chance from one run to the next. The bit-to-float conversion is checked directly,
 * because ordinary draws would hardly ever hit its exact ends.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

// A bit of everything, in a fixed order, so any drift in any draw shows.
std::vector<float> DrawMixedSequence() {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Value());
        out.push_back(Random::Range(-3.0f, 7.0f));
        out.push_back(float(Random::Range(0, 1000)));
        const Vec3 p = Random::InsideUnitSphere();
        out.insert(out.end(), {p.x, p.y, p.z});
        const Quat q = Random::Rotation();
        out.insert(out.end(), {q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(RandomTest, SameSeedRepeatsExactly) {
    Random::InitState(1234);
    const std::vector<float> first = DrawMixedSequence();
    Random::InitState(1234);
    EXPECT_EQ(DrawMixedSequence(), first);
    Random::InitState(1235);
    EXPECT_NE(DrawMixedSequence(), first);
}

TEST(RandomTest, ValueReachesBothEndsByConstruction) {
    EXPECT_EQ(Random::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFu), 0.0f);  // only the top 24 bits count
    EXPECT_GT(Random::UnitFromBits(0x100u), 0.0f);
    // The top 24 bits here are 0xFFFFFE, one step below the largest value, and the result must not
    // round up to 1.
    EXPECT_LT(Random::UnitFromBits(0xFFFFFEFFu), 1.0f);
}

TEST(RandomTest, RangesHonourTheirEnds) {
    Random::InitState(99);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));

    EXPECT_EQ(Random::Range(5, 5), 5);
    std::set<int> reversed;
    // The first argument is the included end even when it is the larger, so (3, 0) yields 3, 2 and
    // 1 but not 0.
    for (int i = 0; i < 1000; ++i)
        reversed.insert(Random::Range(3, 0));
    EXPECT_EQ(reversed, (std::set<int>{1, 2, 3}));

    // The widest span neither overflows nor returns its upper end.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
        // Only -1 lies in this range.
        ASSERT_LT(Random::Range(-1, 0), 0);
    }

    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float f = Random::Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
        const float g = Random::Range(5.0f, 2.0f);
        ASSERT_GE(g, 2.0f);
        ASSERT_LE(g, 5.0f);
    }
    EXPECT_EQ(Random::Range(4.5f, 4.5f), 4.5f);
}

TEST(RandomTest, PointsAndRotationsAreInShapeAndUniform) {
    Random::InitState(5);
    // With 20000 draws the standard error of the 1/8 share is about 0.0023, so the 0.01 tolerance
    // below is roughly four of them. Fewer draws would need wider bounds.
    constexpr int kDraws = 20000;
    int innerBall = 0, innerDisc = 0;
    Vec3 directionSum(0.0f), forwardSum(0.0f);
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        if (glm::length(p) < 0.5f)
            ++innerBall;

        const Vec2 c = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        if (glm::length(c) < 0.5f)
            ++innerDisc;

        const Vec3 d = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
        directionSum += d;

        const Quat q = Random::Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Turning one fixed axis by each rotation gives directions whose average shrinks towards
        // zero if the rotations are uniform.
        forwardSum += q * Vec3(0, 0, 1);
    }
    // Uniform in volume: the inner half-radius holds 1/8 of the ball and 1/4 of the disc.
    EXPECT_NEAR(innerBall / float(kDraws), 0.125f, 0.01f);
    EXPECT_NEAR(innerDisc / float(kDraws), 0.25f, 0.015f);
    // Directions and rotated axes favour no side.
    EXPECT_LT(glm::length(directionSum / float(kDraws)), 0.03f);
    EXPECT_LT(glm::length(forwardSum / float(kDraws)), 0.03f);
}

}  // namespace
}  // namespace engine
