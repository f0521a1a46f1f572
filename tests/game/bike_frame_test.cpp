/*
 * Exercises the per-frame side of the bike: lean, upright correction, boost and wheelie, nitro
 * with camera zoom, wheel dust, engine sound, gauges and pedals. The fixtures build a bike and let
 * it settle; tests then hold input and a chosen speed over counted steps of 0.02 s and compare the
 * results with rates worked out by hand. RideAt imposes the velocity, while RideFor and Step leave
 * the bike to its own drive. The boost and nitro fixtures extend the basic one with a fixed gear
 * and a camera.
 */
#include "engine/graphics/Camera.h"
#include "game/vehicles/Padel.h"
#include "kit/motorbike/BikeCamera.h"
#include "tests/game/BikeFixture.h"

#include <gmock/gmock.h>

namespace citydrive {
namespace {

using engine::Vec3;
namespace math = engine::math;

class BikeFrameTest : public testing::BikeFixture {
  protected:
    void SetUp() override {
        BuildBike();
        Step(25);
    }
    // Holds the bike at the speed figure for the next steps (the drive step reads it first).
    void RideAt(float figure, int steps) {
        for (int i = 0; i < steps; ++i) {
            // The speed figure is twice the velocity in metres per second, so a figure of 100
            // means 50 m/s. It is set again before each step because drive, braking and drag would
            // otherwise change it.
            body->SetVelocity(Vec3(0.0f, 0.0f, figure * 0.5f));  // heading +Z, exactly
            Step();
        }
    }
    float RollAngle() const { return math::EulerAngles(bike->transform().rotation()).z; }
};

// ---- Lean and handlebar
// --------------------------------------------------------------------------

TEST_F(BikeFrameTest, TurningLeansTheBodyIntoTheTurnAndTurnsTheHandlebar) {
    SetAxis("Horizontal", 1.0f);
    // Two seconds give the smoothed steering and lean time to reach their end values.
    RideAt(100.0f, 100);
    // Full right steer from speed 100 up: 30 degrees of handlebar times 1.5.
    EXPECT_NEAR(drive->steer2, -30.0f, 0.5f);
    EXPECT_NEAR(drive->lean(), -45.0f, 1.0f);
    const Vec3 lean = math::EulerAngles(mainBody->transform().localRotation());
    EXPECT_NEAR(math::DeltaAngle(0.0f, lean.z), -45.0f, 1.0f);
    const float turned = math::DeltaAngle(0.0f, handlebar->transform().localEulerAngles().y);
    EXPECT_NEAR(turned, Front()->steerAngle(), 0.01f);
    EXPECT_LT(Tilt(), 1.0f);  // only the visual body leans
}

// ---- Upright correction
// --------------------------------------------------------------------------

TEST_F(BikeFrameTest, TheBodyIsRolledUprightOrFullyOverPastNinetyDegrees) {
    struct Case {
        float roll;
        float expected;
    };
    // 330 is 30 degrees the other way, so it goes to upright like 30. 250 is 110 the other way,
    // past ninety like 100, so both go to 180.
    for (const Case c :
         {Case{30.0f, 0.0f}, Case{330.0f, 0.0f}, Case{100.0f, 180.0f}, Case{250.0f, 180.0f}}) {
        SCOPED_TRACE(c.roll);
        body->SetRotation(math::Euler(0.0f, 40.0f, c.roll));
        Step();
        // DeltaAngle keeps a roll of 359.9 from counting as far away from 0. The yaw of 40 has to
        // survive the correction.
        EXPECT_NEAR(math::DeltaAngle(c.expected, RollAngle()), 0.0f, 0.5f);
        EXPECT_NEAR(math::DeltaAngle(40.0f, bike->transform().eulerAngles().y), 0.0f, 0.5f);
    }
}

// ---- Boost and wheelie
// ---------------------------------------------------------------------------

class BikeBoostTest : public BikeFrameTest {
  protected:
    void SetUp() override {
        // The manual gearbox keeps the bike in the gear a test chooses; the automatic one would
        // shift by itself with RPM and speed. This replaces the base setup, since the option is
        // passed in while the bike is built.
        BuildBike(Vec3(0.0f), [](BikeControl& b) { b.bikeSetting.automaticGear = false; });
        drive->NeutralGear = false;
        drive->currentGear = 2;
        Step(25);  // arms the boost: the store is above 50
        SetKey("LeftShift", true);
    }
};

TEST_F(BikeBoostTest, EngagesOnlyAboveSpeedFiftyInSecondGearOrHigher) {
    ASSERT_TRUE(drive->boostArmed());
    // The limit is exclusive: exactly 50 leaves normal power on, and 50.1 is enough to switch to
    // the boost torque within one step.
    RideAt(50.0f, 2);
    EXPECT_FALSE(drive->frontLifted());
    EXPECT_EQ(drive->curTorque, drive->bikeSetting.bikePower);
    RideAt(50.1f, 1);
    EXPECT_TRUE(drive->frontLifted());
    EXPECT_EQ(drive->curTorque, drive->bikeSetting.shiftPower);
    // The gear is tested again while boosting, so dropping to first ends the boost even at 80.
    drive->currentGear = 1;
    RideAt(80.0f, 1);
    EXPECT_FALSE(drive->frontLifted());
}

TEST_F(BikeBoostTest, TheStoreFallsTowardTwoAndRecoversOnRelease) {
    RideAt(80.0f, 250);  // 5 s of holding: 20 per second falls well past 2
    EXPECT_FLOAT_EQ(drive->powerShift, 2.0f);
    EXPECT_TRUE(drive->frontLifted());  // still boosting: the store never reaches 0
    SetKey("LeftShift", false);
    RideAt(80.0f, 50);  // 1 s: 10 per second back up
    // One second at 10 per second on top of the floor of 2 gives 12.
    EXPECT_NEAR(drive->powerShift, 12.0f, 0.01f);
}

TEST_F(BikeBoostTest, AnEmptyStoreDisarmsTheBoostUntilItRefillsPastFifty) {
    // Set by hand, because holding the key never drains the store below 2.
    drive->powerShift = 0.0f;
    RideAt(80.0f, 1);
    EXPECT_FALSE(drive->boostArmed());
    // The disarming takes effect one step later, so the lift is checked after a second step.
    RideAt(80.0f, 1);
    EXPECT_FALSE(drive->frontLifted());
    SetKey("LeftShift", false);
    RideAt(80.0f, 240);  // 10 per second: 48 after 4.8 s, still short of 50
    EXPECT_FALSE(drive->boostArmed());
    // Another 0.6 s brings the refill to 5.4 s, or about 54, which is past the arming limit.
    RideAt(80.0f, 30);
    EXPECT_TRUE(drive->boostArmed());
}

TEST_F(BikeBoostTest, WheelieRisesThirtyDegreesASecondIsClampedAndFallsAtSeventyEight) {
    RideAt(80.0f, 51);  // the front lifts from the first boosted step on
    // About 50 frames of rise at 0.6 degrees each make 30; the tolerance covers one frame more or
    // less.
    EXPECT_NEAR(drive->Wheelie, 30.0f, 0.7f);
    const Vec3 pitch = math::EulerAngles(mainBody->transform().localRotation());
    EXPECT_NEAR(math::DeltaAngle(0.0f, pitch.x), -drive->Wheelie, 0.1f);
    // Four seconds in total would give about 120 degrees without the clamp.
    RideAt(80.0f, 150);
    // Clamped to 80 at the start of each frame, so it reads one frame's rise over.
    EXPECT_NEAR(drive->Wheelie, 80.0f + 30.0f * 0.02f, 1e-3f);
    SetKey("LeftShift", false);
    // Two steps let the release take effect before the fall is measured.
    RideAt(80.0f, 2);
    const float falling = drive->Wheelie;
    RideAt(80.0f, 25);
    // 25 steps are half a second, so the fall is 39 degrees. The 40 steps after that could cover
    // 62, more than is left, so the angle must stop at exactly 0.
    EXPECT_NEAR(falling - drive->Wheelie, 78.0f * 0.5f, 0.1f);
    RideAt(80.0f, 40);
    EXPECT_EQ(drive->Wheelie, 0.0f);
}

// ---- Nitro
// ---------------------------------------------------------------------------------------

class BikeNitroTest : public BikeFrameTest {
  protected:
    void SetUp() override {
        BikeFrameTest::SetUp();
        GameObject* rig = Create("BikeCamera");
        camera = rig->AddComponent<engine::Camera>();
        // The nitro zoom acts on this camera, so it has to be assigned before a test starts the
        // nitro.
        drive->camobject = camera;
    }
    using GameObject = engine::GameObject;
    engine::Camera* camera = nullptr;
};

TEST_F(BikeNitroTest, RunsForItsDurationZoomsJustBelowNinetyFiveAndSettlesBack) {
    ASSERT_EQ(drive->nitroLeft(), drive->nitroDuration);
    PressKey("N");
    Step();
    ASSERT_TRUE(drive->nitroActive());
    // The launch: along the heading at 200 x 6 x the frame time (24 m/s here), less a step of
    // engine braking.
    EXPECT_GT(glm::dot(body->velocity(), bike->transform().forward()), 15.0f);
    RideFor(2.5);
    EXPECT_TRUE(drive->nitroActive());
    EXPECT_LT(camera->fieldOfView, 95.0f);
    // The zoom moves 40 degrees per second, or 0.8 per frame, and stops short of 95, so it rests
    // within one frame's move below it.
    EXPECT_GT(camera->fieldOfView, 95.0f - 40.0f * 0.02f - 1e-3f);
    RideFor(0.6);
    EXPECT_FALSE(drive->nitroActive());
    EXPECT_EQ(drive->nitroLeft(), drive->nitroDuration);  // full again at once
    RideFor(2.0);
    EXPECT_LE(camera->fieldOfView, 60.0f);
    // The way back may overshoot 60 by less than one 0.8 degree frame. From 95 it takes under a
    // second, so two seconds are ample.
    EXPECT_GT(camera->fieldOfView, 60.0f - 40.0f * 0.02f);
}

TEST_F(BikeNitroTest, EndingRaisesTheDragAndLowersItASecondLaterEvenWhenDisabled) {
    drive->ActivateNitro();
    drive->DeactivateNitro();
    // The raised drag is 50 times the frame time of 0.02, which is 1.
    EXPECT_NEAR(body->drag(), 50.0f * 0.02f, 1e-4f);
    // The drag must still come down with the component disabled, or the bike would stay slowed.
    // The two waits, 0.9 s and then 0.2 s, bracket the one-second delay.
    drive->SetEnabled(false);
    RideFor(0.9);
    EXPECT_GT(body->drag(), 0.0f);
    RideFor(0.2);
    EXPECT_EQ(body->drag(), 0.0f);
    EXPECT_EQ(body->angularDrag(), 0.0f);
}

TEST_F(BikeNitroTest, PressingAgainRelaunchesWithoutRefilling) {
    PressKey("N");
    RideFor(1.0);
    const float left = drive->nitroLeft();
    // Stopping the bike first means that the speed measured below can only come from the second
    // launch.
    body->SetVelocity(Vec3(0.0f));
    PressKey("N");
    Step();
    EXPECT_GT(glm::dot(body->velocity(), bike->transform().forward()), 15.0f);
    EXPECT_LT(drive->nitroLeft(), left);
}

// ---- Wheel effects
// -------------------------------------------------------------------------------

TEST_F(BikeFrameTest, TheLastMatchingSurfaceDecidesTheContinuousEffect) {
    struct Case {
        bool first, last;
        bool emitting;
    };
    // Both entries are built with the same default tag, so they match the same ground and list
    // order decides. Their emission flags are opposite in the two cases, which tells the last
    // entry from the first.
    for (const Case c : {Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(c.last);
        BikeControl::HitGround a, b;
        a.grounded = c.first;
        b.grounded = c.last;
        b.brakeColor = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
        drive->bikeSetting.hitGround = {a, b};
        RideAt(20.0f, 3);
        engine::GameObject* effect = drive->wheelEffect(1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), "WheelParticle");
        auto* dust = effect->GetComponent<engine::ParticleSystem>();
        EXPECT_EQ(dust->emission.enabled, c.emitting);
        EXPECT_EQ(dust->main.startColor, b.brakeColor);
    }
    EXPECT_EQ(drive->wheelEffect(0), nullptr);  // the front wheel makes none
}

TEST_F(BikeFrameTest, BrakingOnAnUnlistedSurfaceShowsNoColourButStillDusts) {
    // This tag matches no surface entry, so the dust has to keep going without one while the brake
    // is held.
    ground->SetTag("Untagged");
    SetKey("Space", true);
    RideAt(20.0f, 3);
    auto* dust = drive->wheelEffect(1)->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(dust->emission.enabled);
}

// ---- Engine sound and gauges
// ---------------------------------------------------------------------

TEST_F(BikeFrameTest, EngineLayersFollowThePitchAndGearChangesHoldTheHighLayerOff) {
    auto* idle = drive->bikeSounds.IdleEngine.Get();
    auto* low = drive->bikeSounds.LowEngine.Get();
    auto* high = drive->bikeSounds.HighEngine.Get();
    SetAxis("Vertical", 1.0f);
    RideFor(3.0);
    // Fatal on failure, since the down-shift below needs a lower forward gear to go to.
    ASSERT_GE(drive->currentGear, 2);
    EXPECT_GT(high->pitch, 1.0f);
    EXPECT_EQ(high->pitch, low->pitch);
    EXPECT_GE(idle->volume, 0.0f);
    // Right after a gear change the low layer takes over for a while.
    drive->ShiftDown();
    // Volumes move gradually, so the crossover is checked after 0.2 s rather than at once.
    Step(10);
    EXPECT_GT(low->volume, high->volume);
}

TEST_F(BikeFrameTest, FollowCameraGaugesReadTheBike) {
    engine::GameObject* rig = Create("BikeCamera");
    rig->AddComponent<engine::Camera>();
    auto* camera = rig->AddComponent<kit::BikeCamera>();
    camera->target = &bike->transform();
    SetAxis("Vertical", 1.0f);
    RideFor(2.0);
    EXPECT_EQ(camera->gaugeSpeed, drive->speed);
    EXPECT_EQ(camera->gaugeRPM, drive->motorRPM);
    EXPECT_EQ(camera->gaugeGear, std::to_string(drive->currentGear));
    drive->currentGear = 0;
    // Gear 0 stands for both neutral and reverse; this flag tells them apart, and it must be off
    // for the gauge to read R.
    drive->NeutralGear = false;
    Step();
    EXPECT_EQ(camera->gaugeGear, "R");
}

// ---- Pedals
// --------------------------------------------------------------------------------------

TEST_F(BikeFrameTest, PedalsTurnForwardInGearAndThreeTimesFasterBackInReverse) {
    engine::GameObject* crank = Child(*mainBody, "Crank", Vec3(0.0f, -0.3f, 0.0f));
    auto* padel = crank->AddComponent<Padel>();
    padel->linkToBike = drive;
    padel->pedalLeft = Child(*crank, "PedalLeft");
    padel->pedalRight = Child(*crank, "PedalRight");
    struct Case {
        int gear;
        float figure;
        float perStep;
    };
    // Forward, a step turns the crank by a sixth of the speed figure: 60 gives 10 degrees. Reverse
    // turns it backwards at three times that rate: 2 gives 2 / 6 * 3 = 1 degree.
    for (const Case c : {Case{1, 60.0f, 10.0f}, Case{0, 2.0f, -1.0f}}) {
        SCOPED_TRACE(c.gear);
        drive->bikeSetting.automaticGear = false;
        drive->currentGear = c.gear;
        drive->speed = c.figure;
        const engine::Quat crankBefore = crank->transform().rotation();
        const engine::Quat leftBefore = padel->pedalLeft->transform().rotation();
        // One physics step of the pedals alone, at the speed the drive model last reported.
        drive->SetEnabled(false);
        // A kinematic body stays where it is, so the change in world rotation comes from the
        // pedals and not from the bike moving.
        body->SetKinematic(true);
        Step();
        // Multiplying by the inverse of the earlier rotation gives the turn in the crank's own
        // axes, whatever way the bike faces.
        const engine::Quat crankTurn = math::Inverse(crankBefore) * crank->transform().rotation();
        EXPECT_NEAR(math::DeltaAngle(0.0f, math::EulerAngles(crankTurn).x), c.perStep, 0.01f);
        const engine::Quat leftTurn =
            math::Inverse(leftBefore) * padel->pedalLeft->transform().rotation();
        // The left pedal sits on the crank, which turned it already; it turns back once more.
        EXPECT_NEAR(math::DeltaAngle(0.0f, math::EulerAngles(leftTurn).x), 0.0f, 0.05f);
    }
    drive->speed = 0.0f;
    const engine::Quat still = crank->transform().rotation();
    // The drive is still disabled from the loop, so the speed of 0 is not overwritten before the
    // pedals read it.
    Step();
    EXPECT_EQ(crank->transform().rotation(), still);
}

}  // namespace
}  // namespace citydrive
