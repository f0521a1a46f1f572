/*
 * Pins down the conventions and edge cases of the math library: rotation order and axis
 * directions, angle wrapping, clamping, zero-length input and exact arrival at a target. Most
 * checks run tables of cases through the functions and compare with hand-derived values within a
 * tolerance; EXPECT_EQ is kept for results that must be exact. Rotations are compared by the angle
 * between them, since two quaternions can stand for one orientation. Tests that draw random
 * rotations seed the generator first, so each run sees the same sequence. The last test compares C
 * library results with exact float values.
 */
#include "engine/math/Math.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::math {
namespace {

// Floats near 1 are about 1e-7 apart, so this leaves room for a chain of rounded steps and still
// catches a wrong sign or axis.
constexpr float kTol = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, float tol = kTol, const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Same orientation, whichever sign the quaternions carry.
void ExpectSameRotation(Quat actual, Quat expected, float degrees = 0.01f,
                        const std::string& what = {}) {
    // A NaN angle fails here too, because NaN is not less than anything.
    EXPECT_LT(Angle(actual, expected), degrees) << what;
}

TEST(MathEuler, FollowsTheAxisAndOrderConventions) {
    struct Case {
        Vec3 euler;
        Vec3 axis;
        Vec3 expected;
    };
    // The sine and cosine of 45 degrees, about 0.7071.
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {{0, 90, 0}, kForward, {1, 0, 0}},   // yaw right
        {{90, 0, 0}, kForward, {0, -1, 0}},  // pitch nose down
        {{0, 0, 90}, kUp, {-1, 0, 0}},       // roll left
        // Composites only come out this way when roll goes first, then pitch, then yaw.
        {{0, 90, 90}, kUp, {0, 0, 1}},
        {{45, 90, 0}, kForward, {h, -h, 0}},
        {{90, 0, 90}, kRight, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::string what = "Euler(" + std::to_string(c.euler.x) + ", " +
                                 std::to_string(c.euler.y) + ", " + std::to_string(c.euler.z) + ")";
        // Take {0, 90, 90} on up: roll turns (0, 1, 0) into (-1, 0, 0), then yaw carries that to
        // (0, 0, 1). With yaw first, up would not move and the roll would leave it at (-1, 0, 0).
        ExpectNear(Euler(c.euler) * c.axis, c.expected, kTol, what);
    }
    ExpectNear(Forward(Euler(0, 90, 0)), {1, 0, 0});
    ExpectNear(Right(Euler(0, 90, 0)), {0, 0, -1});
    ExpectNear(Up(Euler(90, 0, 0)), {0, 0, 1});
}

TEST(MathEuler, AnglesRoundTripIntoZeroTo360) {
    // Each pitch lies within 90 degrees of level (350 is -10, 271 is -89). Beyond that the same
    // rotation has a second set of angles, for example (100, 0, 0) equals (80, 180, 180), and
    // comparing components would fail.
    const std::vector<Vec3> table = {
        {0, 0, 0},    {10, 20, 30},    {350, 45, 10},  {30, 200, 300},
        {80, 359, 1}, {89.5f, 10, 20}, {271, 90, 180}, {0, 180, 0},
    };
    for (const Vec3& e : table) {
        const Vec3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
            // Compared through DeltaAngle because an input of 0 may come back just below 360,
            // which is a tiny error but a large plain difference.
            EXPECT_NEAR(DeltaAngle(back[i], e[i]), 0.0f, 2e-3f) << "component " << i;
        }
    }

    // Any orientation comes back as the same orientation.
    Random::InitState(7);
    // The angles of a random rotation are not known in advance, so this checks their range and
    // that they rebuild the same orientation.
    for (int i = 0; i < 500; ++i) {
        const Quat q = Random::Rotation();
        const Vec3 e = EulerAngles(q);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(e[k], 0.0f);
            ASSERT_LT(e[k], 360.0f);
        }
        ExpectSameRotation(Euler(e), q);
    }
}

TEST(MathEuler, GimbalLockPutsTheTurnInYaw) {
    // Pitch +90: only yaw - roll matters; pitch -90: only yaw + roll.
    const Vec3 up = EulerAngles(Euler(90, 30, 20));
    EXPECT_NEAR(up.x, 90.0f, 1e-3f);
    // Roll is set to exactly zero and yaw takes the whole turn: 30 - 20 = 10 here, and 30 + 20 =
    // 50 for the downward pitch, which is itself reported as 270 rather than -90.
    EXPECT_EQ(up.z, 0.0f);
    EXPECT_NEAR(up.y, 10.0f, 1e-2f);
    ExpectSameRotation(Euler(up), Euler(90, 30, 20));

    const Vec3 down = EulerAngles(Euler(-90, 30, 20));
    EXPECT_NEAR(down.x, 270.0f, 1e-3f);
    EXPECT_EQ(down.z, 0.0f);
    EXPECT_NEAR(down.y, 50.0f, 1e-2f);
    ExpectSameRotation(Euler(down), Euler(-90, 30, 20));
}

TEST(MathRotation, LookRotationAimsZAlongForward) {
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, kUp},
        {{0, 0, -1}, kUp},
        {{3, 4, 0}, kUp},
        {{0, 0, 5}, {0, 2, 0}},
        {{1, -1, 1}, {1, 1, 0}},
        // Parallel and zero up: still a proper rotation aiming +Z along forward.
        {{0, 1, 0}, kUp},
        {{0, -3, 0}, kUp},
        {{1, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // The forward inputs need not be unit length; {3, 4, 0} must aim along (0.6, 0.8, 0).
        ExpectNear(Forward(q), glm::normalize(c.forward));
        // Up stays in the plane of forward and the hint, on the hint's side.
        if (glm::length(glm::cross(c.forward, c.up)) > 1e-3f) {
            // The guard skips the parallel and zero hints, whose cross product with forward
            // vanishes and which therefore say nothing about where up should go.
            EXPECT_NEAR(glm::dot(Right(q), c.up), 0.0f, kTol);
            EXPECT_GT(glm::dot(Up(q), c.up), 0.0f);
        }
    }
    ExpectSameRotation(LookRotation({1, 0, 0}), Euler(0, 90, 0));
    // A zero forward gives no direction to aim at, so the exact identity is expected instead of
    // NaN.
    EXPECT_EQ(LookRotation({0, 0, 0}), Identity());

    Random::InitState(3);
    for (int i = 0; i < 100; ++i) {
        const Quat q = Random::Rotation();
        // Forward and up together fix a rotation completely, so feeding both back must give the
        // original.
        ExpectSameRotation(LookRotation(Forward(q), Up(q)), q);
    }
}

TEST(MathRotation, AnglesBetweenRotationsAndVectors) {
    EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, kTol);
    // The short way from 10 to 350 is 20 degrees, not 340.
    EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20.0f, 1e-3f);
    EXPECT_NEAR(Angle(Identity(), Euler(180, 0, 0)), 180.0f, 1e-3f);
    // q and -q are the same orientation.
    EXPECT_NEAR(Angle(Euler(20, 30, 40), -Euler(20, 30, 40)), 0.0f, 1e-3f);
    // Tiny turns are still measured, not rounded to zero.
    EXPECT_NEAR(Angle(Identity(), AngleAxis(0.05f, kUp)), 0.05f, 2e-3f);

    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, kTol);
    EXPECT_NEAR(Angle(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180.0f, kTol);
    // A zero vector has no direction; the angle is defined as 0 rather than the NaN a division by
    // its length would give.
    EXPECT_EQ(Angle(Vec3(0, 0, 0), Vec3(1, 0, 0)), 0.0f);
    // Forward to right about up is positive, the same sense as the positive yaw tested above;
    // swapping the two vectors flips the sign.
    EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, kTol);
    EXPECT_NEAR(SignedAngle(kRight, kForward, kUp), -90.0f, kTol);
}

TEST(MathRotation, FromToSlerpAndRotateTowards) {
    // The second and third pairs are exactly opposite, where the cross product is zero and gives
    // no turning axis. The last pair differs only in length, so no turn is needed.
    const std::vector<std::pair<Vec3, Vec3>> pairs = {{{1, 0, 0}, {0, 1, 0}},
                                                      {{0, 0, 1}, {0, 0, -1}},
                                                      {{1, 2, 3}, {-1, -2, -3}},
                                                      {{0, 3, 0}, {0, 1, 0}}};
    for (const auto& [from, to] : pairs)
        ExpectNear(FromToRotation(from, to) * glm::normalize(from), glm::normalize(to));
    // Exact equality: a zero vector yields the identity itself.
    EXPECT_EQ(FromToRotation({0, 0, 0}, {1, 0, 0}), Identity());

    const Quat a = Identity();
    const Quat b = Euler(0, 90, 0);
    ExpectSameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0));
    ExpectSameRotation(Slerp(a, -b, 0.5f), Euler(0, 45, 0));  // the short way round
    // Slerp clamps t = 2 to 1 and stops at b, while the unclamped form carries on to twice 90
    // degrees.
    ExpectSameRotation(Slerp(a, b, 2.0f), b);
    ExpectSameRotation(SlerpUnclamped(a, b, 2.0f), Euler(0, 180, 0));
    ExpectSameRotation(Lerp(a, -b, 0.5f), Euler(0, 45, 0));
    // A plain mix of two different unit quaternions is shorter than 1, so this holds only if Lerp
    // normalizes its result.
    EXPECT_NEAR(glm::length(Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
    ExpectSameRotation(Inverse(b) * b, Identity());

    Quat q = a;
    for (int i = 0; i < 3; ++i)
        q = RotateTowards(q, b, 40.0f);
    // The steps reach 40 and 80 degrees; the last 10 are less than a step, so the result must be b
    // itself, not a near miss.
    EXPECT_EQ(q, b);
    ExpectSameRotation(RotateTowards(a, b, 30.0f), Euler(0, 30, 0));
}

TEST(MathScalar, MoveTowardsLandsExactly) {
    float v = 0.0f;
    for (int i = 0; i < 4; ++i)
        v = MoveTowards(v, 1.0f, 0.3f);
    // After 0.3, 0.6 and about 0.9 the rest is smaller than a step, so the fourth call returns the
    // target with no rounding error.
    EXPECT_EQ(v, 1.0f);
    EXPECT_FLOAT_EQ(MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);

    Vec3 p(0.0f);
    const Vec3 target(3, 4, 0);
    // The target is 5 away. Four steps cover 4.4 and the fifth has only 0.6 left, so it lands on
    // the target.
    for (int i = 0; i < 5; ++i)
        p = MoveTowards(p, target, 1.1f);
    EXPECT_EQ(p, target);
    ExpectNear(MoveTowards(Vec3(0.0f), target, 1.0f), {0.6f, 0.8f, 0.0f});

    // Across the 0/360 seam, and arriving exactly on the requested angle.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    float h = 350.0f;
    for (int i = 0; i < 5; ++i)
        h = MoveTowardsAngle(h, 10.0f, 5.0f);
    // The 20 degrees take four steps of 5, and the fifth call must hold still. The result is the
    // requested 10, not the equivalent 370.
    EXPECT_EQ(h, 10.0f);
}

TEST(MathScalar, AnglesWrapTheShortWay) {
    struct Case {
        float a, b, delta;
    };
    // A half turn is reported as +180, never -180, whichever way it is written: {0, 540} is 540 -
    // 360 = 180.
    const std::vector<Case> deltas = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180},
                                      {720, 10, 10}, {-90, 90, 180}, {45, 45, 0}};
    for (const Case& c : deltas)
        EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, kTol) << c.a << " -> " << c.b;

    // 350 + 0.5 * 20 is 360, which is the same heading as 0. Repeat makes the check independent of
    // whether LerpAngle wraps its result.
    EXPECT_NEAR(Repeat(LerpAngle(350, 10, 0.5f), 360.0f), 0.0f, kTol);
    EXPECT_NEAR(LerpAngle(10, 350, 0.5f), 0.0f, kTol);
    EXPECT_NEAR(Repeat(LerpAngle(350, 10, 0.75f), 360.0f), 5.0f, kTol);
    EXPECT_NEAR(Repeat(LerpAngle(350, 10, 4.0f), 360.0f), 10.0f, kTol);  // t clamped

    EXPECT_FLOAT_EQ(Blend(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Blend(0, 10, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Blend(0, 10, -1.0f), 0.0f);
}

TEST(MathScalar, SmallHelpers) {
    EXPECT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    // An empty range would mean dividing by zero; the answer is fixed at 0.
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0.0f);
    // Negative input wraps up into the range, unlike fmod, which would keep the minus sign.
    EXPECT_FLOAT_EQ(Repeat(-1.0f, 360.0f), 359.0f);
    EXPECT_FLOAT_EQ(Repeat(725.0f, 360.0f), 5.0f);
    // The value climbs to 2 and comes back, so 3 is 1 on the way down; 5 is one full cycle of 4
    // plus 1.
    EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(5.0f, 2.0f), 1.0f);
    // Zero counts as positive, so Sign does not return 0 here.
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Approximately(0.0f, 1e-3f));
    EXPECT_FALSE(Approximately(1000.0f, 1000.1f));
}

TEST(MathSmoothDamp, OneStepMatchesTheClosedForm) {
    float velocity = 0.0f;
    const float out = SmoothDamp(0.0f, 10.0f, velocity, 1.0f, 0.1f);
    // omega = 2, x = 0.2; change = -10; temp = (0 + 2 * -10) * 0.1 = -2.
    const float exp = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
    // target + (change + temp) * exp is 10 - 12 * exp. With exp about 0.819, the step reaches
    // about 0.173.
    EXPECT_NEAR(out, 10.0f - 12.0f * exp, 1e-5f);
    // The new velocity is (velocity - omega * temp) * exp, which is (0 + 2 * 2) * exp, about 3.28.
    EXPECT_NEAR(velocity, 4.0f * exp, 1e-5f);

    // A zero-length frame changes nothing (and divides by nothing).
    float v2 = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 10.0f, v2, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(v2, 3.0f);
}

TEST(MathSmoothDamp, ConvergesWithoutOvershoot) {
    struct Case {
        float smoothTime, dt;
    };
    // From gentle frames to frames far longer than the smoothing time.
    for (const Case c : {Case{0.3f, 1.0f / 60.0f}, Case{0.5f, 0.1f}, Case{0.05f, 1.0f}}) {
        float x = 0.0f, velocity = 0.0f, previous = 0.0f;
        for (int i = 0; i < 2000; ++i) {
            x = SmoothDamp(x, 10.0f, velocity, c.smoothTime, c.dt);
            // No tolerance on purpose: passing the target by a single last bit counts as an
            // overshoot. The next check also forbids any step backwards.
            ASSERT_LE(x, 10.0f) << "step " << i;
            ASSERT_GE(x, previous) << "step " << i;
            previous = x;
        }
        EXPECT_NEAR(x, 10.0f, 1e-3f);
    }

    // Rushing in fast enough to pass the target stops on it instead.
    float fast = 100.0f;
    // By the closed form above, this step would end near 1.92, past the target at 1. It must be
    // cut to exactly 1 and the velocity cleared, or the next step would carry on past it.
    EXPECT_EQ(SmoothDamp(0.0f, 1.0f, fast, 1.0f, 0.02f), 1.0f);
    EXPECT_EQ(fast, 0.0f);
    Vec3 fastV(0, 0, 100);
    EXPECT_EQ(SmoothDamp(Vec3(0.0f), Vec3(0, 0, 1), fastV, 1.0f, 0.02f), Vec3(0, 0, 1));
    EXPECT_EQ(fastV, Vec3(0.0f));

    // Starting with velocity away from the target still settles on it.
    float x = 0.0f, velocity = -20.0f;
    // 600 frames of 1/60 second are 10 seconds, or 50 smoothing times, ample to turn round and
    // settle.
    for (int i = 0; i < 600; ++i)
        x = SmoothDamp(x, 10.0f, velocity, 0.2f, 1.0f / 60.0f);
    EXPECT_NEAR(x, 10.0f, 1e-3f);

    // maxSpeed holds the approach down.
    float y = 0.0f, vy = 0.0f;
    y = SmoothDamp(y, 1000.0f, vy, 1.0f, 0.1f, 5.0f);
    // Without the speed limit, the closed form gives 1000 - 1200 * exp, about 17.3, for this first
    // step.
    EXPECT_LT(y, 1.0f);

    Vec3 p(0.0f), vp(0.0f);
    const Vec3 target(3, -4, 12);
    for (int i = 0; i < 600; ++i) {
        p = SmoothDamp(p, target, vp, 0.1f, 0.25f);
        // The dot product starts at -169, reaches 0 at the target and turns positive beyond it;
        // the small allowance covers rounding.
        ASSERT_LE(glm::dot(p - target, target), 1e-3f) << "passed the target at step " << i;
    }
    ExpectNear(p, target, 1e-3f);

    // The heading chases 10 the short way, up through 360.
    float heading = 350.0f, vh = 0.0f;
    heading = SmoothDampAngle(heading, 10.0f, vh, 0.5f, 0.1f);
    // Going the long way, down through 180, would have lowered the heading and made the velocity
    // negative.
    EXPECT_GT(heading, 350.0f);
    EXPECT_GT(vh, 0.0f);
}

TEST(MathVector, ProjectionsAndLengths) {
    EXPECT_EQ(Normalized(Vec3(0.0f)), Vec3(0.0f));
    ExpectNear(Normalized(Vec3(0, 0, 5)), {0, 0, 1});
    ExpectNear(ProjectOnPlane({1, 1, 0}, {0, 2, 0}), {1, 0, 0});
    // A zero normal defines no plane, so the vector comes back unchanged.
    ExpectNear(ProjectOnPlane({1, 1, 0}, {0, 0, 0}), {1, 1, 0});
    ExpectNear(Project({1, 1, 0}, {0, 2, 0}), {0, 1, 0});
    ExpectNear(ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2.0f, 0.0f});
    ExpectNear(ClampMagnitude({3, 4, 0}, 10.0f), {3, 4, 0});
    EXPECT_FLOAT_EQ(Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    ExpectNear(Lerp(Vec3(0.0f), Vec3(2, 0, 0), 2.0f), {2, 0, 0});

    const float h = std::sqrt(0.5f);
    // Direction and length are blended separately: halfway between the axes, with a length midway
    // between 1 and 2.
    ExpectNear(Slerp(Vec3(1, 0, 0), Vec3(0, 0, 2), 0.5f), Vec3(h, 0, h) * 1.5f);
    const Vec3 half = Slerp(Vec3(1, 0, 0), Vec3(-1, 0, 0), 0.5f);
    // Opposite vectors leave the plane of the turn open, so only the length and the right angle to
    // X are checked, not a particular direction.
    EXPECT_NEAR(glm::length(half), 1.0f, kTol);
    EXPECT_NEAR(half.x, 0.0f, kTol);
}

// The C library's own single-precision versions give other last bits on these inputs (on
// x86-64, on ARM64 or on both), so these fail unless the program's replacements are in use:
// the once-rounded double-precision results, the same on every processor.
TEST(MathPortableLibm, SinglePrecisionInverseTrigAndTangentsAreTheOnceRoundedDoubleOnes) {
    // The one-argument functions take an unused second argument so that all share one pointer
    // type. The hexadecimal literals spell each float out exactly, with no decimal rounding.
    struct Case {
        const char* function;
        float (*call)(float, float);
        float a, b, expected;
    };
    const Case cases[] = {
        {"atan2", [](float y, float x) { return std::atan2(y, x); }, -0x1.cb4c2ep+1f,
         -0x1.022992p+1f, -0x1.0a9b66p+1f},
        {"atan2", [](float y, float x) { return std::atan2(y, x); }, 0x1.a7388p+1f, 0x1.742c9p-1f,
         0x1.5ab97ap+0f},
        {"atan", [](float x, float) { return std::atan(x); }, -0x1.198b5p+1f, 0, -0x1.24e35ap+0f},
        {"asin", [](float x, float) { return std::asin(x); }, -0x1.83c27p-1f, 0, -0x1.b7ed92p-1f},
        {"asin", [](float x, float) { return std::asin(x); }, 0x1.fc39f8p-2f, 0, 0x1.09e816p-1f},
        {"acos", [](float x, float) { return std::acos(x); }, -0x1.83c27p-1f, 0, 0x1.370b3ep+1f},
        {"tan", [](float x, float) { return std::tan(x); }, 0x1.09fc04p+0f, 0, 0x1.b32138p+0f},
        {"tanh", [](float x, float) { return std::tanh(x); }, 0x1.62cc8p-4f, 0, 0x1.61ea04p-4f},
    };
    for (const Case& c : cases) {
        // Through volatile, so the compiler cannot work the value out itself.
        volatile float a = c.a, b = c.b;
        // Compared exactly, since a difference in the last bit is just what this test has to
        // notice.
        EXPECT_EQ(c.call(a, b), c.expected) << c.function << "(" << c.a << ", " << c.b << ")";
    }
}

}  // namespace
}  // namespace engine::math
