/*
 * Checks how a bike is parked once its drive model is switched off and CheckForGrounded is called.
 * SetUp adds the parking component to a built bike and steps the physics 25 times before a test
 * reads Grounded. A grounded bike is stood upright and heavily damped at once, while an airborne
 * one is held still, dropped upright and made kinematic after landing. Both paths end with the
 * cone shown and the parking component disabled.
 */
#include "game/vehicles/BikeComponents.h"
#include "tests/game/BikeFixture.h"

namespace citydrive {
namespace {

using engine::Vec3;
namespace math = engine::math;

// A ridden bike is left by its rider: the drive model goes off and the parking takes over.
class BikeParkingTest : public testing::BikeFixture {
  protected:
    void SetUp() override {
        BuildBike();
        cone = Create("ConeEffect", &bike->transform());
        cone->SetActive(false);
        parking = bike->AddComponent<BikeCheckonGround>();
        parking->ConeEffect = cone;
        parking->BikeMainBody = &mainBody->transform();  // as mounting through the game sets it
        Step(25);
    }
    void GetOff() {
        drive->SetEnabled(false);
        parking->CheckForGrounded();
    }
    engine::GameObject* cone = nullptr;
    BikeCheckonGround* parking = nullptr;
};

TEST_F(BikeParkingTest, FindsItsDriveModelWhenCreated) {
    EXPECT_EQ(parking->controller.Get(), drive);
    EXPECT_EQ(parking->Rb.Get(), body);
}

TEST_F(BikeParkingTest, OnFlatGroundTheBikeIsStoodUprightAtOnceAndStaysPut) {
    ASSERT_TRUE(parking->Grounded);
    // Only the body mesh under the bike is tilted, so parking has to bring it back to the root's
    // rotation.
    mainBody->transform().SetLocalRotation(math::Euler(-20.0f, 0.0f, 30.0f));  // mid-wheelie
    const Vec3 where = bike->transform().position();
    GetOff();
    EXPECT_TRUE(cone->activeSelf());
    EXPECT_FALSE(parking->enabled());
    EXPECT_EQ(body->drag(), 50.0f);
    EXPECT_EQ(body->angularDrag(), 10.0f);
    EXPECT_LT(math::Angle(mainBody->transform().rotation(), bike->transform().rotation()), 0.01f);
    RideFor(2.0);
    EXPECT_LT(math::Distance(bike->transform().position(), where), 0.05f);
    EXPECT_LT(Tilt(), 1.0f);
}

TEST_F(BikeParkingTest, OnASlopeOnlyTheYawIsKept) {
    body->SetRotation(math::Euler(12.0f, 35.0f, 8.0f));
    Step();
    // Forced, so the grounded path is taken whatever the step found under the tilted bike.
    parking->Grounded = true;
    GetOff();
    const Vec3 angles = bike->transform().eulerAngles();
    EXPECT_NEAR(math::DeltaAngle(0.0f, angles.x), 0.0f, 0.01f);
    EXPECT_NEAR(math::DeltaAngle(0.0f, angles.z), 0.0f, 0.01f);
    EXPECT_NEAR(math::DeltaAngle(35.0f, angles.y), 0.0f, 0.5f);
}

TEST_F(BikeParkingTest, InMidAirTheBikeHangsFallsUprightAndFreezesASecondAfterLanding) {
    body->SetPosition(Vec3(0.0f, 6.0f, 0.0f));
    body->SetRotation(math::Euler(0.0f, 0.0f, 20.0f));
    Step();
    ASSERT_FALSE(parking->Grounded);
    const float height = bike->transform().position().y;
    GetOff();
    EXPECT_TRUE(body->isKinematic());
    // The two waits bracket the release: still held after 0.45 s, falling by 0.55 s.
    RunFor(0.45);
    EXPECT_NEAR(bike->transform().position().y, height, 1e-4f);  // held in the air
    RunFor(0.1);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->drag(), 10.0f);
    EXPECT_LT(Tilt(), 0.01f);
    // A negative value means not landed yet; the 6 s cap ends the loop if the bike never freezes.
    double landed = -1.0, t = 0.0;
    while (!body->isKinematic() && t < 6.0) {
        Step();
        t += 0.02;
        if (landed < 0.0 && parking->Grounded)
            landed = t;
    }
    ASSERT_GE(landed, 0.0);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(t - landed, 1.0, 0.05);
    EXPECT_TRUE(cone->activeSelf());
    EXPECT_FALSE(parking->enabled());
}

}  // namespace
}  // namespace citydrive
