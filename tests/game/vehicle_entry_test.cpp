/*
 * Walks the player into vehicle triggers and in and out of a car, checking what follows.
 * VehicleEntryTest covers the trigger side: an overlap sets the manager's CurrentCar and shows a
 * prompt, and leaving clears both. ParkingTest goes on from there, boarding CurrentCar through
 * GetInVehicle and watching how GetOutVehicle parks it. Where the car is left decides the path: in
 * the air it is held, dropped and frozen, while on the ground drag holds it.
 */
#include "tests/game/PlayerModesFixture.h"

#include "engine/math/Math.h"

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;

class VehicleEntryTest : public testing::PlayerModesFixture {};

TEST_F(VehicleEntryTest, PromptFollowsTheFreeEntryFlagOfEachKind) {
    struct Case {
        GameObject* vehicle;
        std::function<void(bool)> setFree;
        // Pointers to members let the table name a prompt field without a screens object;
        // screens->*c.free picks the field at the check.
        engine::Ref<GameObject> UiManagerObject_ZQ::*free;
        engine::Ref<GameObject> UiManagerObject_ZQ::*onVideo;
    };
    const Case cases[] = {
        {car, [this](bool f) { car->GetComponent<VehicleProperties>()->NotShowAdForSit = f; },
         &UiManagerObject_ZQ::GetInCar, &UiManagerObject_ZQ::GetInCarOnVideo},
        {heli, [this](bool f) { heli->GetComponent<HeliTrigger>()->isNotShowRewardedForSit = f; },
         &UiManagerObject_ZQ::HeliGetIn, &UiManagerObject_ZQ::HeliGetInOnVideo},
        {bike,
         [this](bool f) { bike->GetComponent<BikeComponents>()->isNotShowRewardedForSit = f; },
         &UiManagerObject_ZQ::GetInBike, &UiManagerObject_ZQ::GetInBikeOnVideo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle->name());
        // The flag is set before the walk, so it is in place when the prompt is chosen, and
        // WalkAway leaves no current car for the next round.
        for (bool free : {true, false}) {
            c.setFree(free);
            WalkInto(*c.vehicle);
            EXPECT_EQ(manager->CurrentCar.Get(), c.vehicle);
            EXPECT_EQ(Shown(screens->*c.free), free);
            EXPECT_EQ(Shown(screens->*c.onVideo), !free);
            WalkAway();
            EXPECT_FALSE(manager->CurrentCar);
            EXPECT_FALSE(Shown(screens->*c.free));
            EXPECT_FALSE(Shown(screens->*c.onVideo));
        }
    }
}

TEST_F(VehicleEntryTest, BicycleWithoutCarPropertiesUsesItsSeatFlag) {
    GameObject* bicycle = BuildBike("Bicycle", "BiCycleTrigger", Vec3(30.0f, 0.0f, 30.0f));
    WalkInto(*bicycle);
    EXPECT_EQ(manager->CurrentCar.Get(), bicycle);
    EXPECT_TRUE(Shown(screens->GetInBiCycle));
    EXPECT_FALSE(Shown(screens->GetInBiCycleOnVideo));
}

// The second car does not take over: leaving the first trigger clears CurrentCar even though the
// player still stands in the second.
TEST_F(VehicleEntryTest, LeavingACarTriggerClearsEvenAfterEnteringAnother) {
    GameObject* second = BuildCar("SecondCar", Vec3(10.0f, 0.0f, 6.0f));
    // Both triggers at once, then out of the first only.
    player->transform().SetPosition(Vec3(8.0f, 0.0f, 3.0f));
    StepFrames(3);
    player->transform().SetPosition(Vec3(8.0f, 0.0f, 5.0f));
    StepFrames(3);
    EXPECT_FALSE(manager->CurrentCar);
    EXPECT_FALSE(Shown(screens->GetInCar));
    (void)second;
}

TEST_F(VehicleEntryTest, HidingTheTriggerOnMountingIsNotLeavingIt) {
    WalkInto(*car);
    // Switching the trigger off ends the overlap without the player moving; taking that for an
    // exit would lose CurrentCar just after mounting.
    car->GetComponent<VehicleProperties>()->CarEnterTrigger->SetActive(false);
    StepFrames(2);
    EXPECT_EQ(manager->CurrentCar.Get(), car);
}

class ParkingTest : public testing::PlayerModesFixture {
  protected:
    // GetInVehicle works on CurrentCar, so the walk into the trigger has to come first.
    void Drive() {
        WalkInto(*car);
        manager->GetInVehicle();
        Wait(0.1);
    }
    engine::Rigidbody* body() { return car->GetComponent<engine::Rigidbody>(); }
};

TEST_F(ParkingTest, LeftInTheAirTheCarHangsFallsUprightAndFreezesAfterLanding) {
    Drive();
    car->transform().SetPositionAndRotation(Vec3(10.0f, 6.0f, 0.0f),
                                            engine::math::Euler(5.0f, 30.0f, 20.0f));
    // A frame must pass after the jump for Grounded to catch up with the new height.
    StepFrame();
    auto* properties = car->GetComponent<VehicleProperties>();
    ASSERT_FALSE(properties->Grounded);
    manager->GetOutVehicle();
    EXPECT_TRUE(body()->isKinematic());
    const float heldAt = car->transform().position().y;
    // Still held at 0.45 s and released by 0.55 s, so the hold lasts about half a second after
    // getting out.
    Wait(0.45);
    EXPECT_TRUE(body()->isKinematic());
    EXPECT_NEAR(car->transform().position().y, heldAt, 1e-4f);
    Wait(0.1);
    EXPECT_FALSE(body()->isKinematic());
    const Vec3 angles = car->transform().eulerAngles();
    EXPECT_NEAR(angles.y, 30.0f, 0.5f);
    // A slightly negative roll can read as almost 360: 359.8 gives min(359.8, 0.2) = 0.2, which
    // passes.
    EXPECT_NEAR(std::min(angles.z, 360.0f - angles.z), 0.0f, 0.5f);
    EXPECT_TRUE(properties->groundingPending());

    // Falls, lands, and a second after landing it is frozen.
    double landedAt = -1.0;
    // The frame limit makes a car that never freezes fail instead of looping forever. landedAt
    // keeps the first grounded frame, so a bounce does not restart the measured second.
    for (int i = 0; i < 600 && !body()->isKinematic(); ++i) {
        StepFrame();
        if (landedAt < 0 && properties->Grounded)
            landedAt = engine->time().time;
    }
    ASSERT_GE(landedAt, 0.0);
    EXPECT_TRUE(body()->isKinematic());
    EXPECT_NEAR(engine->time().time - landedAt, 1.0, 0.05);
    EXPECT_FALSE(properties->enabled());
    EXPECT_LT(car->transform().position().y, 1.0f);
}

TEST_F(ParkingTest, GettingBackInBeforeLandingStopsTheFreeze) {
    Drive();
    car->transform().SetPosition(Vec3(10.0f, 8.0f, 0.0f));
    StepFrame();
    manager->GetOutVehicle();
    Wait(0.6);
    auto* properties = car->GetComponent<VehicleProperties>();
    ASSERT_TRUE(properties->groundingPending());
    // The car is in mid-air, so CurrentCar is set by hand instead of by walking into its trigger.
    manager->CurrentCar = car;
    manager->GetInVehicle();
    EXPECT_FALSE(properties->groundingPending());
    // Long enough for the landing and the one-second freeze delay after it, so a freeze left
    // pending would show.
    Wait(4.0);
    EXPECT_TRUE(properties->Grounded);
    EXPECT_FALSE(body()->isKinematic()) << "driven cars are never frozen";
}

TEST_F(ParkingTest, LeftOnTheGroundTheCarIsHeldByDragAtOnce) {
    Drive();
    Wait(0.5);
    auto* properties = car->GetComponent<VehicleProperties>();
    ASSERT_TRUE(properties->Grounded);
    manager->GetOutVehicle();
    Wait(0.1);
    // Left on the ground, the body stays dynamic under heavy drag, unlike the airborne path, which
    // ends kinematic.
    EXPECT_FLOAT_EQ(body()->drag(), 50.0f);
    EXPECT_FALSE(properties->enabled());
    EXPECT_FALSE(body()->isKinematic());
    EXPECT_TRUE(properties->ConeEffect->activeSelf());
    EXPECT_TRUE(properties->CarEnterTrigger->activeSelf());
}

}  // namespace
}  // namespace citydrive
