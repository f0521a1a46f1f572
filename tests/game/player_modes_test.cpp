/*
 * Takes a GameManager through getting in and out of a car, a two-wheeler and a helicopter in a
 * simulated scene, and checks the mode, cameras, screens, markers and reported errors at chosen
 * moments. A typical test walks the player into a vehicle so that it becomes CurrentCar, calls a
 * get-in method, lets time pass, then calls the matching get-out method and lets time pass again.
 * A switch has an immediate part, such as the raised event and the fade cover, and a delayed part
 * that ends with the change of TpsStatus, so how long a test waits before it looks decides what it
 * proves.
 */
#include "tests/game/PlayerModesFixture.h"

#include <gmock/gmock.h>

#include <functional>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PlayerModesTest : public testing::PlayerModesFixture {
  protected:
    // The manager has to exist before this runs, because its pointer is handed over at
    // registration and read again in the callback.
    void SetUp() override {
        GameManager::OnVehicleInteraction.AddListener(
            [this](PlayerStatus status) {
                raised.push_back(status);
                // The mode is sampled inside the callback, so a test can prove that the event came
                // before TpsStatus changed. Reading it after the call returned could not show that
                // order.
                statusWhenRaised.push_back(manager->TpsStatus);
            },
            manager);
    }

    std::vector<PlayerStatus> raised;
    // Runs parallel to raised: the same index is the same event. Clear both together or the pairs
    // no longer match.
    std::vector<PlayerStatus> statusWhenRaised;
};

// Brackets the delay of a switch from both sides: one check 5 ms before the expected moment must
// still see the old mode, and one 5 ms after it must see the new one. The same steps run for the
// three vehicles, so a vehicle with different timing needs its own value in the table.
TEST_F(PlayerModesTest, EachSwitchRaisesItsModeOnceAndSetsItOnlyAfterItsWait) {
    struct Case {
        GameObject* vehicle;
        std::function<void()> getIn;
        std::function<void()> getOut;
        PlayerStatus mode;
        // Seconds from the get-out call until the mode is ThirdPerson again. The two-wheeler takes
        // 1.0, the others 0.05; the way in takes 0.05 for all three, which is why it has no field.
        double offWait;
    };
    // A local copy lets the lambdas capture the pointer by value instead of capturing the fixture.
    GameManager* gm = manager;
    const Case cases[] = {
        {car, [gm] { gm->GetInVehicle(); }, [gm] { gm->GetOutVehicle(); }, PlayerStatus::CarDriving,
         0.05},
        {bike, [gm] { gm->GetInForBike(); }, [gm] { gm->GetOutForBike(); },
         PlayerStatus::BikeDriving, 1.0},
        {heli, [gm] { gm->GetInHeli(); }, [gm] { gm->GetOutHeli(); }, PlayerStatus::Heli, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)));
        // The listener keeps appending across the loop, so without this the second vehicle would
        // be compared against the first one's events too.
        raised.clear();
        statusWhenRaised.clear();
        WalkInto(*c.vehicle);
        ASSERT_EQ(manager->CurrentCar.Get(), c.vehicle);

        c.getIn();
        // No time has passed since the call, so the event must have been raised within it, while
        // the mode was still ThirdPerson.
        EXPECT_THAT(raised, ElementsAre(c.mode));
        EXPECT_THAT(statusWhenRaised, ElementsAre(PlayerStatus::ThirdPerson));
        // 0.045 s stays short of the 0.05 s delay; the next step brings the total to 0.055 s and
        // past it.
        StepFrame(0.045);
        EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
        StepFrame(0.01);
        EXPECT_EQ(manager->TpsStatus, c.mode);

        c.getOut();
        EXPECT_THAT(raised, ElementsAre(c.mode, PlayerStatus::ThirdPerson));
        // For the two-wheeler this is 0.995 s and then 1.005 s; for the car and the helicopter
        // 0.045 s and then 0.055 s.
        StepFrame(c.offWait - 0.005);
        EXPECT_EQ(manager->TpsStatus, c.mode);
        StepFrame(0.01);
        EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
        // Lets the rest of the switch settle and takes the player out of reach, so the next
        // vehicle starts from a player on foot with nothing near.
        Wait(0.2);
        WalkAway();
    }
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(PlayerModesTest, GettingInWithNothingInReachDoesNothing) {
    // The premise of the test: with a vehicle already in reach, the calls below would be real
    // switches.
    ASSERT_FALSE(manager->CurrentCar);
    manager->GetInVehicle();
    manager->GetInForBike();
    manager->GetInForBiCycle();
    manager->GetInHeli();
    // Four times the 0.05 s entry delay, so a switch that had been started by mistake would have
    // shown itself by now.
    Wait(0.2);
    EXPECT_THAT(raised, IsEmpty());
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_TRUE(Shown(manager->TPSPlayer));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(PlayerModesTest, CarSwitchesCamerasControlsAndMarkers) {
    WalkInto(*car);
    EXPECT_TRUE(Shown(screens->GetInCar));
    manager->GetInVehicle();
    // Twice the car's 0.05 s delay, so the immediate and the delayed parts are both done before
    // the checks.
    Wait(0.1);
    EXPECT_FALSE(Shown(manager->TPSPlayer));
    EXPECT_FALSE(Shown(manager->TpsCamera));
    EXPECT_TRUE(carRig->activeSelf());
    EXPECT_EQ(manager->DefaultCamera.Get(), carRig);
    EXPECT_FALSE(Shown(screens->GetInCar));
    EXPECT_TRUE(Shown(screens->GetOutCar));
    EXPECT_FLOAT_EQ(Alpha(screens->controls), 1.0f);
    EXPECT_FALSE(Shown(screens->ThirdPersonControls));
    EXPECT_TRUE(Shown(screens->CarHealthBar));
    EXPECT_EQ(screens->CarHealthBar->GetComponent<CarHealthUI>()->carHealthController.Get(),
              car->GetComponent<kit::Damage>());
    // While the player drives, the car's own marker is off and the minimap follows the car's
    // transform. Getting out has to reverse both, which is checked further down.
    EXPECT_FALSE(car->GetComponent<kit::MinimapItem>()->markerOn());
    EXPECT_EQ(minimap->player.Get(), &car->transform());
    EXPECT_EQ(hud->PlayerCamera.Get(), carRig->GetComponent<kit::CarCamera>()->cam());
    EXPECT_TRUE(car->GetComponent<kit::CarController>()->enabled());
    EXPECT_EQ(car->name(), "PlayerCar");

    manager->GetOutVehicle();
    Wait(0.1);
    EXPECT_TRUE(Shown(manager->TPSPlayer));
    EXPECT_FALSE(carRig->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(screens->controls), 0.0f);
    EXPECT_TRUE(Shown(screens->ThirdPersonControls));
    EXPECT_TRUE(car->GetComponent<kit::MinimapItem>()->markerOn());
    EXPECT_EQ(minimap->player.Get(), &player->transform());
    EXPECT_FALSE(car->GetComponent<kit::CarController>()->enabled());
    // Stepped out at the exit point, still in the trigger: the car stays in reach.
    const Vec3 exit = car->GetComponent<VehicleProperties>()->TpsPosition->position();
    EXPECT_NEAR(player->transform().position().x, exit.x, 1e-3f);
    EXPECT_EQ(manager->CurrentCar.Get(), car);
    EXPECT_TRUE(Shown(screens->GetInCar));
    EXPECT_THAT(Errors(), IsEmpty());
}

// With TrafficVehicle set, a switch must leave the marker as it found it. Both starting values are
// tried: an ordinary car would have its marker turned on by getting out and off by getting in, so
// each half would fail if the flag were ignored.
TEST_F(PlayerModesTest, TrafficCarMarkerIsNeverTouched) {
    auto* marker = car->GetComponent<kit::MinimapItem>();
    car->GetComponent<VehicleProperties>()->TrafficVehicle = true;
    marker->SetMarkerOn(false);
    WalkInto(*car);
    manager->GetInVehicle();
    Wait(0.1);
    manager->GetOutVehicle();
    Wait(0.1);
    EXPECT_FALSE(marker->markerOn());
    // The opposite starting value, for the half of the switch that would otherwise turn the marker
    // off.
    marker->SetMarkerOn(true);
    manager->GetInVehicle();
    Wait(0.1);
    EXPECT_TRUE(marker->markerOn());
}

TEST_F(PlayerModesTest, LeavingATrialCarRemovesItsTriggerThenTheCar) {
    auto* properties = car->GetComponent<VehicleProperties>();
    properties->IsOneTimeTrile = true;
    manager->SpecialCar = car;
    // These references read as empty once their object is destroyed, so the checks below can ask
    // about the trigger and the car without touching a dead object.
    engine::Ref<GameObject> trigger = properties->CarEnterTrigger;
    engine::Ref<GameObject> trial = car;
    WalkInto(*car);
    manager->GetInVehicle();
    Wait(0.1);
    manager->GetOutVehicle();
    // Just past the 0.05 s leaving delay: the trigger is already gone, while the car's removal is
    // still a pending invocation.
    StepFrame(0.06);
    EXPECT_FALSE(trigger);
    EXPECT_TRUE(manager->IsInvoking("SpecialCarDestroy"));
    // The car is still there 9.56 s after getting out and gone at 10.16 s, so its removal must
    // fall between the two.
    Wait(9.5);
    EXPECT_TRUE(trial);
    Wait(0.6);
    EXPECT_FALSE(trial);
}

TEST_F(PlayerModesTest, LeavingTheHelicopterClearsTheVehicleLeavingACarDoesNot) {
    WalkInto(*heli);
    manager->GetInHeli();
    Wait(0.1);
    EXPECT_TRUE(heli->GetComponent<kit::HeliController>()->enabled());
    EXPECT_EQ(level->HeliCamera->Target.Get(), &heli->transform());
    manager->GetOutHeli();
    // Checked before any frame runs, since the trigger around the exit point can set CurrentCar
    // again as soon as physics is stepped.
    EXPECT_FALSE(manager->CurrentCar) << "cleared during the switch";
    // The exit point is still inside the helicopter's trigger, which puts it back in reach
    // once the physics sees the character there again.
    EXPECT_FALSE(level->HeliCamera->Target);
    EXPECT_FALSE(heli->GetComponent<kit::HeliController>()->enabled());
    // Leaves the helicopter's trigger first, so that CurrentCar can be attributed to the car alone
    // in the second half.
    WalkAway();
    Wait(0.1);
    WalkInto(*car);
    manager->GetInVehicle();
    Wait(0.1);
    manager->GetOutVehicle();
    Wait(0.1);
    EXPECT_EQ(manager->CurrentCar.Get(), car);
}

TEST_F(PlayerModesTest, PhoneButtonStaysHiddenForASecondAfterGettingOffATwoWheeler) {
    WalkInto(*bike);
    manager->GetInForBike();
    Wait(0.1);
    EXPECT_FALSE(Shown(screens->MobileOnBtn));
    EXPECT_TRUE(Shown(screens->BikeControl));
    EXPECT_FLOAT_EQ(Alpha(screens->MetterForBike), 1.0f);
    EXPECT_EQ(manager->bikeCamera->target.Get(), &bike->transform());
    manager->GetOutForBike();
    // At 0.9 s the character is already visible but the phone button is not; the next wait reaches
    // 1.05 s, past the two-wheeler's one-second leaving delay.
    Wait(0.9);
    EXPECT_FALSE(Shown(screens->MobileOnBtn));
    EXPECT_TRUE(Shown(manager->TPSPlayer));
    Wait(0.15);
    EXPECT_TRUE(Shown(screens->MobileOnBtn));
    EXPECT_FALSE(Shown(screens->BikeControl));
    EXPECT_TRUE(Shown(screens->ThirdPersonControls));
    EXPECT_EQ(manager->DefaultCamera.Get(), tpsCamera);
    const Vec3 exit = bike->GetComponent<BikeComponents>()->DriverTransform->position();
    EXPECT_NEAR(player->transform().position().x, exit.x, 1e-3f);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(PlayerModesTest, FailedStepsAreReportedAndTheTwoWheelerSwitchGoesOn) {
    // The gauges have lost their canvas group: the first step fails, the rest goes on.
    engine->Destroy(screens->MetterForBike->GetComponent<engine::CanvasGroup>());
    // A frame runs after the Destroy so that the switch meets the gauges without their canvas
    // group.
    StepFrame();
    WalkInto(*bike);
    manager->GetInForBike();
    Wait(0.1);
    EXPECT_THAT(Errors(), ElementsAre("Exception at GetInBike MetterForBike has no canvas group"));
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::BikeDriving);
    EXPECT_TRUE(Shown(screens->BikeControl));
}

// The counterpart of the two-wheeler's behaviour: here one failed step stops everything after it.
// The event is not raised, the mode stays ThirdPerson and the helicopter's controller stays off.
TEST_F(PlayerModesTest, AFailedHelicopterStepEndsTheSwitch) {
    engine->Destroy(&heli->transform().Find("ConeEffectForHeli")->gameObject());
    StepFrame();
    WalkInto(*heli);
    manager->GetInHeli();
    Wait(0.2);
    EXPECT_THAT(Errors(), ElementsAre("Exception at current car FirstHelicopter has no "
                                      "ConeEffectForHeli"));
    EXPECT_THAT(raised, IsEmpty());
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_FALSE(heli->GetComponent<kit::HeliController>()->enabled());
}

TEST_F(PlayerModesTest, AHelicopterSwitchThatEndsEarlyStillLiftsItsCover) {
    // Nothing in reach, then a helicopter without its cone: either way the entering cover the
    // switch showed goes away as usual instead of staying over the screen.
    manager->GetInHeli();
    EXPECT_TRUE(Shown(screens->FadeImage));
    // The cover lifts 1.5 s after it was shown, so 1.6 s is just enough. The second half waits the
    // same total in two parts, 0.2 s and 1.4 s, to look at the cover in between.
    Wait(1.6);
    EXPECT_FALSE(Shown(screens->FadeImage));

    engine->Destroy(&heli->transform().Find("ConeEffectForHeli")->gameObject());
    WalkInto(*heli);
    manager->GetInHeli();
    Wait(0.2);
    EXPECT_TRUE(Shown(screens->FadeImage));
    Wait(1.4);
    EXPECT_FALSE(Shown(screens->FadeImage));
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
}

TEST_F(PlayerModesTest, AMissingObjectIsNamedOnTheLogAndOnlyItsStepIsSkipped) {
    engine::log::ClearCaptured();
    manager->TpsCamera = nullptr;
    WalkInto(*car);
    manager->GetInVehicle();
    Wait(0.1);
    // A missing object goes to the log by name, not to the list Errors() returns, which must stay
    // empty for the car.
    EXPECT_TRUE(engine::log::Contains("GetInVehicle: TpsCamera is missing"));
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::CarDriving);
    EXPECT_EQ(manager->DefaultCamera.Get(), carRig);
    EXPECT_THAT(Errors(), IsEmpty()) << "the car's switch reports no failures";
    // Out again, with the car gone meanwhile: the player is back on foot all the same.
    engine->Destroy(car);
    StepFrame();
    manager->GetOutVehicle();
    Wait(0.1);
    EXPECT_TRUE(engine::log::Contains("GetOutVehicle: the car is missing"));
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(carRig->activeSelf());
}

TEST_F(PlayerModesTest, TrafficAnchorFollowsTheCameraOfTheMode) {
    tpsCamera->transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
    StepFrame();
    EXPECT_EQ(trafficAnchor->transform().position(), Vec3(1.0f, 2.0f, 3.0f));

    WalkInto(*car);
    manager->GetInVehicle();
    Wait(0.2);
    // The rigs move after the managers' frame work, so the anchor trails by one frame.
    EXPECT_LT(glm::distance(trafficAnchor->transform().position(), carRig->transform().position()),
              0.05f);
    manager->GetOutVehicle();
    Wait(0.1);
    WalkAway();

    WalkInto(*bike);
    manager->GetInForBike();
    Wait(0.2);
    EXPECT_LT(glm::distance(trafficAnchor->transform().position(), bikeRig->transform().position()),
              0.05f);
    manager->GetOutForBike();
    // Has to exceed the two-wheeler's one-second leaving delay, or the helicopter would be entered
    // while the mode is still BikeDriving.
    Wait(1.1);
    WalkAway();

    WalkInto(*heli);
    manager->GetInHeli();
    Wait(0.1);
    const Vec3 held = trafficAnchor->transform().position();
    // Moved more than 50 m in one go, so an anchor that still followed the rig could not pass the
    // equality check below.
    heliRig->transform().SetPosition(held + Vec3(50.0f, 20.0f, 0.0f));
    StepFrame();
    EXPECT_EQ(trafficAnchor->transform().position(), held) << "stays put while flying";
}

TEST_F(PlayerModesTest, ListenersReactToTheMode) {
    engine::log::ClearCaptured();
    // Set directly instead of walking into the trigger. The checks after the call run before any
    // time passes, so they cover what the listeners do on the event itself, not what the delayed
    // part does.
    manager->CurrentCar = car;
    manager->GetInVehicle();
    EXPECT_TRUE(engine::log::Contains("Vehicle Status CarDriving"));
    EXPECT_TRUE(carRig->activeSelf());
    Wait(0.1);
    manager->GetOutVehicle();
    EXPECT_TRUE(engine::log::Contains("Vehicle Status ThirdPerson"));
    EXPECT_FALSE(carRig->activeSelf());

    // A screens layer gone missing is reported with the branch's text.
    screens->GetOutCar = nullptr;
    // Raised by hand, without a switch, so each of the two branches runs once and gives one error.
    GameManager::OnVehicleInteraction.Invoke(PlayerStatus::CarDriving);
    GameManager::OnVehicleInteraction.Invoke(PlayerStatus::ThirdPerson);
    const auto errors = Errors();
    // Stops the test here on a wrong count, because the next lines index both entries.
    ASSERT_EQ(errors.size(), 2u);
    // A match at position 0 means the message starts with this prefix; the rest of the text is
    // left open.
    EXPECT_EQ(errors[0].rfind("Exception at Car Driving ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("Exception at Else ", 0), 0u);
}

TEST_F(PlayerModesTest, AFadeCoverIsLiftedOnlyByTheSwitchThatShowedItLast) {
    // In, out, in and out again, half a second apart: each switch's lift 1.5 s after its own
    // cover must not uncover a later switch's cover early.
    WalkInto(*car);
    manager->GetInVehicle();  // entering cover until 1.5
    Wait(0.5);
    manager->GetOutVehicle();  // leaving cover until 2.0
    Wait(0.5);
    manager->GetInVehicle();  // entering cover again, until 2.5
    // Now at 1.6 s: the lift belonging to the first cover was due at 1.5 s and must not have
    // touched the one shown at 1.0 s.
    Wait(0.6);
    EXPECT_TRUE(Shown(screens->FadeImage)) << "the first lift was for an older cover";
    manager->GetOutVehicle();  // leaving cover again, until 3.1
    // Now at 2.6 s: the entering cover's own lift at 2.5 s has passed, while the leaving cover
    // shown at 1.6 s still has half a second to go. Entering and leaving use separate images, so
    // both can be checked here.
    Wait(1.0);
    EXPECT_FALSE(Shown(screens->FadeImage));
    EXPECT_TRUE(Shown(screens->FadeImageForTPS)) << "the lift at 2.0 was for an older cover";
    Wait(0.6);
    EXPECT_FALSE(Shown(screens->FadeImageForTPS));
    EXPECT_THAT(Errors(), IsEmpty());
}

}  // namespace
}  // namespace citydrive
