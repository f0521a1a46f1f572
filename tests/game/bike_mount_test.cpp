#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/graphics/Light.h"
#include "game/core/GameSounds.h"
#include "game/vehicles/BikeControl.h"
#include "game/vehicles/Padel.h"
#include "tests/game/PlayerModesFixture.h"

#include <gmock/gmock.h>

namespace citydrive {
namespace {

using engine::AudioSource;
using engine::GameObject;
using engine::Vec3;

// The game manager's switches with a drive model on the two-wheeler.
class BikeMountTest : public testing::PlayerModesFixture {
  protected:
    void SetUp() override {
        const BikeDrive made = GiveBikeADriveModel();
        drive = made.drive;
        rider = made.rider;
        lamp = made.lamp;
        drive->activeControl = true;
        bike->SetActive(true);
        StepFrame();
    }
    bool EnginePlaying() const {
        return drive->bikeSounds.IdleEngine->isPlaying() &&
               drive->bikeSounds.LowEngine->isPlaying() &&
               drive->bikeSounds.HighEngine->isPlaying();
    }

    BikeControl* drive = nullptr;
    GameObject* rider = nullptr;
    GameObject* lamp = nullptr;
};

TEST_F(BikeMountTest, TheTriggerFindsTheDriveModelsObject) {
    WalkInto(*bike);
    EXPECT_EQ(manager->CurrentCar.Get(), bike);
}

TEST_F(BikeMountTest, GettingOnStartsTheDriveModelAndGettingOffStopsIt) {
    WalkInto(*bike);
    manager->GetInForBike();
    EXPECT_TRUE(drive->enabled());
    EXPECT_TRUE(EnginePlaying());
    Wait(0.1);
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_TRUE(lamp->activeSelf());

    manager->GetOutForBike();
    EXPECT_FALSE(drive->enabled());
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_FALSE(drive->bikeSounds.IdleEngine->isPlaying());
    Wait(1.1);
    EXPECT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(BikeMountTest, TheBicycleIsSilentAndPedalsWhileRidden) {
    bike->transform().Find("EnterTrigger")->gameObject().GetComponent<ChangeTag>()->Tag =
        "BiCycleTrigger";
    auto* pedals = Child(*bike, "Crank")->AddComponent<Padel>();
    pedals->SetEnabled(false);
    WalkInto(*bike);
    manager->GetInForBiCycle();
    EXPECT_TRUE(drive->enabled());
    EXPECT_TRUE(pedals->enabled());
    EXPECT_FALSE(drive->bikeSounds.IdleEngine->isPlaying());
    Wait(0.1);
    EXPECT_FALSE(lamp->activeSelf());
    manager->GetOutForBiCycle();
    EXPECT_FALSE(drive->enabled());
    EXPECT_FALSE(pedals->enabled());
    Wait(1.1);
    EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(BikeMountTest, ARecordWithNoDeviceDrivesItAtTheTouchRate) {
    WalkInto(*bike);
    manager->GetInForBike();
    Wait(0.1);
    ASSERT_EQ(manager->controlMode, ControlMode::touch);
    driver->SetEnabled(false);  // no device at all: whatever writes the record drives
    drive->controls.brake = 0.5f;
    StepFrame(0.02);
    // Pulled back at rest in reverse: the latch turns the pull into reverse throttle.
    EXPECT_EQ(drive->throttle(), 0.5f);
    EXPECT_TRUE(drive->Backward);
    drive->controls.throttle = 0.8f;  // forward wins over back
    drive->controls.steer = 1.0f;
    drive->controls.handBrake = true;
    drive->controls.boost = true;
    StepFrame(0.02);
    EXPECT_EQ(drive->throttle(), 0.8f);
    EXPECT_NEAR(drive->steer, 0.07f, 1e-6f);  // the touch rate
    EXPECT_TRUE(drive->brake);
    EXPECT_TRUE(drive->ShiftFront);

    StepFrame(0.02);
    EXPECT_NEAR(drive->steer, 0.14f, 1e-6f);

    // Let go: the keys reach no vehicle without a driver, the steering glides back at the
    // touch rate, and a fall does not cut it short.
    drive->controls = {};
    SetAxis("Vertical", 1.0f);
    SetAxis("Horizontal", -1.0f);
    drive->crash = true;
    StepFrame(0.02);
    EXPECT_EQ(drive->throttle(), 0.0f);
    EXPECT_NEAR(drive->steer, 0.07f, 1e-6f);
    EXPECT_FALSE(drive->brake);
}

}  // namespace
}  // namespace citydrive
