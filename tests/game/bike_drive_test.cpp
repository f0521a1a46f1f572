#include "engine/physics/RigidbodyConstraints.h"
#include "tests/game/BikeFixture.h"

#include <gmock/gmock.h>

namespace citydrive {
namespace {

using engine::Vec3;

class BikeDriveTest : public testing::BikeFixture {
  protected:
    // Settles the new bike on its springs with no input.
    void SetUp() override {
        BuildBike();
        Step(25);
    }
    // Holds the throttle axis; it takes effect at the next physics step.
    void Throttle(float value) { SetAxis("Vertical", value); }
};

// ---- Gearbox -----------------------------------------------------------------------------------

TEST_F(BikeDriveTest, AutomaticGearboxShiftsOnlyBelowItsSpeedsAndARuleEndsTheChain) {
    struct Case {
        const char* name;
        int gear;
        float figure;  // speed figure held during the step
        float throttle;
        int expected;
    };
    const Case cases[] = {
        {"forward from reverse at rest", 0, 0.0f, 1.0f, 1},
        {"forward from reverse at 4.9", 0, 4.9f, 1.0f, 1},
        {"forward from reverse at 5", 0, 5.0f, 1.0f, 0},
        {"back from first at rest", 1, 0.0f, -1.0f, 0},
        // Pulling back at 3 in first matches the first rule, whose speed test fails: the chain
        // ends there, so the low RPM does not shift either.
        {"back from first at 3", 1, 3.0f, -1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideFor(1.1);  // past any shift delay
        drive->currentGear = c.gear;
        drive->motorRPM = 0.0f;
        Throttle(c.throttle);
        Roll(c.figure);
        Step();
        EXPECT_EQ(drive->currentGear, c.expected);
        Throttle(0.0f);
        body->SetVelocity(Vec3(0.0f));
    }
}

TEST_F(BikeDriveTest, AutomaticGearboxShiftsDownOnLowRPMAndUpOnHigh) {
    drive->currentGear = 3;
    drive->motorRPM = 100.0f;
    Step();
    EXPECT_EQ(drive->currentGear, 2);
    Step();  // down-shifts hold changes off for a tenth of a second
    EXPECT_EQ(drive->currentGear, 2);
    RideFor(0.12);
    EXPECT_EQ(drive->currentGear, 1);  // and no further: the rule needs gear 2 or more

    RideFor(0.12);
    drive->currentGear = 2;
    drive->motorRPM = 6000.0f;  // above the up-shift RPM (and the ceiling)
    Throttle(1.0f);
    Roll(40.0f);
    Step();
    EXPECT_EQ(drive->currentGear, 3);
    // Up-shifts hold every change off for a second.
    drive->motorRPM = 6000.0f;
    Roll(40.0f);
    Step();
    EXPECT_EQ(drive->currentGear, 3);
}

TEST_F(BikeDriveTest, ManualGearboxRunsReverseNeutralAndForwardGearsWithTheirDelays) {
    drive->bikeSetting.automaticGear = false;
    drive->currentGear = 0;
    drive->NeutralGear = true;
    RideFor(1.1);
    auto state = [&] {
        return drive->currentGear == 0 ? (drive->NeutralGear ? "N" : "R")
                                       : std::to_string(drive->currentGear);
    };
    PressKey("PageUp");
    Step();
    EXPECT_EQ(state(), "1");
    PressKey("PageUp");  // within a second of the last up-shift: ignored
    Step();
    EXPECT_EQ(state(), "1");
    PressKey("PageDown");  // an up-shift holds down-shifts off too
    Step();
    EXPECT_EQ(state(), "1");

    RideFor(1.0);
    PressKey("PageDown");
    Step();
    EXPECT_EQ(state(), "N");
    RideFor(0.1);
    PressKey("PageDown");
    Step();
    EXPECT_EQ(state(), "R");
    RideFor(0.1);
    PressKey("PageDown");  // nothing below reverse
    Step();
    EXPECT_EQ(state(), "R");
    PressKey("PageUp");
    Step();
    EXPECT_EQ(state(), "N");
    RideFor(1.0);
    PressKey("PageUp");
    Step();
    EXPECT_EQ(state(), "1");
    RideFor(1.0);
    PressKey("PageUp");
    Step();
    EXPECT_EQ(state(), "2");
    EXPECT_NEAR(drive->gearChangeHeldUntil(), float(engine->time().timeSinceLevelLoad) + 1.0f,
                0.05f);
}

TEST_F(BikeDriveTest, TopGearIsTheLastUpShift) {
    RideFor(1.1);
    drive->currentGear = int(drive->bikeSetting.gears.size()) - 1;
    drive->ShiftUp();
    EXPECT_EQ(drive->currentGear, 5);
}

// ---- Reverse, engine braking, brakes
// -------------------------------------------------------------

TEST_F(BikeDriveTest, PullingBackInReverseDrivesBackwardsUntilTheReverseLimit) {
    ASSERT_EQ(drive->currentGear, 0);
    Throttle(-1.0f);
    RideFor(1.0);
    EXPECT_TRUE(drive->Backward);
    EXPECT_GT(drive->throttle(), 0.0f);  // the latch turned the pull into throttle
    EXPECT_LT(Rear()->motorTorque(), 0.0f);
    EXPECT_LT(glm::dot(body->velocity(), bike->transform().forward()), -1.0f);

    // At the reverse limit (speed figure 60) the drive stops and the wheel is held.
    body->SetVelocity(-bike->transform().forward() * 30.5f);
    Step();
    EXPECT_EQ(Rear()->motorTorque(), 0.0f);
    EXPECT_EQ(Rear()->brakeTorque(), 2000.0f);
}

TEST_F(BikeDriveTest, EngineBrakesAtZeroThrottleAndAnyThrottleReleasesIt) {
    Throttle(0.0f);
    Step();
    EXPECT_EQ(Front()->brakeTorque(), 3000.0f);
    EXPECT_EQ(Rear()->brakeTorque(), 3000.0f);
    Throttle(0.01f);
    Step();
    EXPECT_EQ(Front()->brakeTorque(), 0.0f);
    EXPECT_EQ(Rear()->brakeTorque(), 0.0f);
}

TEST_F(BikeDriveTest, BrakeWithFullThrottleSlidesOnlyTheRearWheel) {
    Throttle(1.0f);
    RideFor(1.0);
    SetKey("Space", true);
    const float before = drive->rearSlip();
    RideFor(2.0);
    EXPECT_EQ(Front()->brakeTorque(), 0.0f);
    EXPECT_EQ(Rear()->brakeTorque(), drive->bikeSetting.brakePower);
    EXPECT_EQ(Rear()->motorTorque(), 0.0f);
    const float slip = drive->rearSlip();
    EXPECT_GT(slip, before + 0.1f);
    EXPECT_LT(slip, 3.0f);
    EXPECT_NEAR(Rear()->forwardFriction().stiffness, drive->bikeSetting.stiffness / slip, 1e-4f);
    EXPECT_NEAR(Rear()->sidewaysFriction().stiffness, drive->bikeSetting.stiffness / slip, 1e-4f);
    EXPECT_EQ(Front()->forwardFriction().stiffness, drive->bikeSetting.stiffness);
}

TEST_F(BikeDriveTest, PullingBackBrakesBothWheelsAndLightsTheBrakeLight) {
    Throttle(1.0f);
    RideFor(1.0);
    const float lit = light->intensity;
    Throttle(-1.0f);
    Step();
    EXPECT_EQ(Front()->brakeTorque(), drive->bikeSetting.brakePower);
    EXPECT_EQ(Rear()->brakeTorque(), drive->bikeSetting.brakePower);
    EXPECT_NEAR(light->intensity, lit + (8.0f - lit) * 0.1f, 1e-4f);
}

// ---- Engine ------------------------------------------------------------------------------------

TEST_F(BikeDriveTest, EngineAboveItsCeilingFallsBackTo5200) {
    drive->motorRPM = 5790.0f;  // 0.95 of it is just above 5500
    Step();
    EXPECT_EQ(drive->motorRPM, 5200.0f);
}

TEST_F(BikeDriveTest, EfficiencyPeaksInTheMiddleBandsAndClampsAtTheEnds) {
    EXPECT_EQ(drive->efficiency(0), 0.6f);
    EXPECT_EQ(drive->efficiency(7), 1.0f);
    EXPECT_EQ(drive->efficiency(8), 1.0f);
    EXPECT_EQ(drive->efficiency(21), 0.05f);
    EXPECT_EQ(drive->efficiency(40), 0.05f);
    EXPECT_EQ(drive->efficiency(-3), 0.6f);
}

TEST_F(BikeDriveTest, FirstSlipIsTinyAndDriftsTowardOne) {
    // A fresh bike's rear stiffness starts far above the tuning and settles within seconds.
    BikeControl* fresh = BuildBike(Vec3(10.0f, 0.0f, 0.0f));
    Step();
    EXPECT_GT(fresh->wheel(1).collider->forwardFriction().stiffness,
              10.0f * fresh->bikeSetting.stiffness);
    RideFor(4.0);
    EXPECT_NEAR(fresh->rearSlip(), 1.0f, 0.01f);
}

// ---- Steering ----------------------------------------------------------------------------------

TEST_F(BikeDriveTest, SteeringLockFallsWithSpeed) {
    struct Case {
        float figure;
        float degrees;
    };
    const Case cases[] = {{10.0f, 30.0f}, {30.0f, 30.0f}, {60.0f, 15.0f}, {2000.0f, 1.0f}};
    SetAxis("Horizontal", 1.0f);
    RideFor(0.3);  // the steer reaches full in ten steps
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        Roll(c.figure);
        Step();
        EXPECT_NEAR(Front()->steerAngle(), c.degrees, 0.05f);
        EXPECT_EQ(Rear()->steerAngle(), 0.0f);
        body->SetVelocity(Vec3(0.0f));
    }
}

TEST_F(BikeDriveTest, NoInputReachesTheBikeWhileControlIsOff) {
    drive->activeControl = false;
    Throttle(1.0f);
    SetAxis("Horizontal", 1.0f);
    RideFor(0.5);
    EXPECT_EQ(drive->throttle(), 0.0f);
    EXPECT_EQ(drive->steer, 0.0f);
    EXPECT_LT(drive->speed, 0.5f);
}

// ---- Airborne ----------------------------------------------------------------------------------

TEST_F(BikeDriveTest, AirborneBothPassesPushDownAndTheCentreOfMassRises) {
    body->SetPosition(Vec3(0.0f, 30.0f, 0.0f));
    body->SetVelocity(Vec3(0.0f));
    Step();  // the wheels find no ground
    const float before = body->velocity().y;
    Step();
    EXPECT_EQ(body->centerOfMass(), Vec3(0.0f, 0.2f, 0.0f));
    EXPECT_EQ(body->angularDrag(), 1.0f);
    EXPECT_FALSE(drive->grounded);
    // Gravity and two 10000 N pushes on 200 kg over one 20 ms step.
    EXPECT_NEAR(body->velocity().y - before, -(9.81f + 2.0f * 10000.0f / 200.0f) * 0.02f, 0.02f);
    // The front axle always hangs at full travel.
    EXPECT_NEAR(drive->wheel(0).axle->localPosition().y,
                drive->wheel(0).startPos.y - drive->bikeWheels.setting.Distance, 1e-5f);
}

TEST_F(BikeDriveTest, OnTheGroundTheBodyCannotRollAndKeepsItsTunedCentre) {
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeRotationZ);
    EXPECT_EQ(body->centerOfMass(), drive->bikeSetting.shiftCentre);
    EXPECT_EQ(body->angularDrag(), 10.0f);
    EXPECT_TRUE(drive->grounded);
    drive->crash = true;
    Step();
    EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::None);
    EXPECT_FALSE(Rear()->enabled());  // a fallen bike lies on its body, not its suspension
    EXPECT_FALSE(Front()->enabled());
}

}  // namespace
}  // namespace citydrive
