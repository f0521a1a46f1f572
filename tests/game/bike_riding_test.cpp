/*
 * Rides a bike through the simulated keyboard axes and measures the result on the physics. Each
 * test starts from a bike that has settled for 25 steps, then steps until a speed or heading is
 * reached, with a time cap so that a failing ride ends in an expectation and not in an endless
 * loop.
 */
#include "tests/game/BikeFixture.h"

#include "kit/car/CarFactory.h"
#include "kit/car/CarSkidMarks.h"

namespace citydrive {
namespace {

namespace math = engine::math;

// Rides on the physics, with the keyboard axes as a player would.
class BikeRidingTest : public testing::BikeFixture {
  protected:
    void SetUp() override {
        BuildBike();
        Step(25);
    }
};

TEST_F(BikeRidingTest, FullThrottleFromRestReachesOneHundredUprightAlongAStraight) {
    SetAxis("Vertical", 1.0f);
    double seconds = 0.0;
    float worstTilt = 0.0f;
    while (drive->speed < 100.0f && seconds < 8.0) {
        Step();
        seconds += 0.02;
        // The worst tilt over the whole ride is kept, since a wobble that recovers would not show
        // at the end.
        worstTilt = std::max(worstTilt, Tilt());
    }
    EXPECT_LT(seconds, 6.0);
    EXPECT_LT(worstTilt, 5.0f);
    EXPECT_NEAR(bike->transform().position().x, 0.0f, 1.0f);
    EXPECT_NEAR(math::DeltaAngle(0.0f, Heading()), 0.0f, 2.0f);
    EXPECT_GE(drive->currentGear, 3);
}

TEST_F(BikeRidingTest, TurnsACornerWithoutFalling) {
    SetAxis("Vertical", 1.0f);
    RideFor(1.5);
    SetAxis("Horizontal", 1.0f);
    float worstTilt = 0.0f;
    // At most 75 steps of 0.02 s, so the quarter turn has 1.5 s. DeltaAngle is signed, so a left
    // turn would count as negative.
    for (int i = 0; i < 75 && math::DeltaAngle(0.0f, Heading()) < 90.0f; ++i) {
        Step();
        worstTilt = std::max(worstTilt, Tilt());
    }
    EXPECT_GT(math::DeltaAngle(0.0f, Heading()), 80.0f);  // a right turn
    EXPECT_LT(worstTilt, 5.0f);
    EXPECT_FALSE(drive->crash);
    EXPECT_GT(drive->speed, 10.0f);
    EXPECT_LT(drive->lean(), -5.0f);  // the body leans into the turn
}

TEST_F(BikeRidingTest, StopsUnderBrakeLeavingSkidMarksOnTheScenesStrip) {
    // The strip exists before the ride, so that the braking has somewhere to leave its marks.
    auto* strip = kit::CreateSkidMarks(*engine)->GetComponent<kit::CarSkidMarks>();
    SetAxis("Vertical", 1.0f);
    RideFor(3.0);
    ASSERT_GT(drive->speed, 50.0f);
    SetAxis("Vertical", -1.0f);
    double seconds = 0.0;
    while (drive->speed > 1.0f && seconds < 5.0) {
        Step();
        seconds += 0.02;
    }
    EXPECT_LT(seconds, 3.0);
    EXPECT_LT(Tilt(), 5.0f);
    EXPECT_GT(strip->markCount(), 0);
}

}  // namespace
}  // namespace citydrive
