/*
 * Plays touches and axis values through the on-screen car controls and checks what arrives in the
 * car's controls record. The fixture puts a car in the world, the widgets under the UI root and a
 * player driver beside them, and AddSources links the widgets to the driver. A press, lift or move
 * runs the frame itself, so the tests read the record straight after it; a changed axis needs a
 * StepFrame first.
 */
#include "engine/ui/HoldButton.h"
#include "kit/car/CarController.h"
#include "kit/car/CarControls.h"
#include "kit/car/CarFactory.h"
#include "kit/car/SteeringWheel.h"
#include "kit/driving/PlayerDriver.h"
#include "tests/ui/UiTestScene.h"

#include <string>

namespace kit {
namespace {

using engine::Vec2;
using engine::Vec3;

// Counts the cars handed to the game's extension point.
class CountingControls : public CarControls {
  public:
    // Goes up by one per mapped car per frame, so it shows both which cars are served and how
    // often.
    int mapped = 0;

  protected:
    void AfterInputMapping(CarController& /*car*/) override { ++mapped; }
};

class CarControlsTest : public engine::testing::UiFixture {
  protected:
    CarControlsTest() {
        car = CreateCar(*engine, {}, Vec3(0, 0.5f, 0))->GetComponent<CarController>();
        controls = CreateCarControls(root());
        driver = engine::CreateContainer(root(), "Driver")->AddComponent<PlayerDriver>();
        // The driver takes touch input from the sources it is given here; the keyboard axes reach
        // it without this.
        driver->AddSources(controls->gameObject());
    }
    // Where a widget sits on the screen (canvas units are pixels here).
    static Vec2 At(engine::Component* widget) {
        return widget->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    static bool Shown(engine::Component* widget) {
        // Asks for the state in the hierarchy, so a widget under a hidden parent counts as hidden
        // too.
        return widget->gameObject().activeInHierarchy();
    }

    CarController* car = nullptr;
    CarControls* controls = nullptr;
    PlayerDriver* driver = nullptr;
};

TEST_F(CarControlsTest, EachSchemeShowsItsWidgetsAndSteersTheCar) {
    StepFrame();
    struct Case {
        int saved;
        bool arrows, wheel;
    };
    // Scheme 0 shows the arrows, 1 the wheel and 2 neither, as tilting steers; the gas pedal has
    // to stay visible in all three.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        SCOPED_TRACE("scheme " + std::to_string(c.saved));
        controls->SetControlScheme(c.saved);
        EXPECT_EQ(int(controls->controlScheme()), c.saved);
        EXPECT_EQ(Shown(controls->leftButton.Get()), c.arrows);
        EXPECT_EQ(Shown(controls->rightButton.Get()), c.arrows);
        EXPECT_EQ(Shown(controls->steeringWheel.Get()), c.wheel);
        EXPECT_TRUE(Shown(controls->gasPedal.Get()));
    }

    controls->SetControlScheme(0);
    Press(At(controls->rightButton.Get()));
    EXPECT_EQ(car->controls.steer, 1.0f);
    Lift(At(controls->rightButton.Get()));
    Press(At(controls->leftButton.Get()));
    EXPECT_EQ(car->controls.steer, -1.0f);
    Lift(At(controls->leftButton.Get()));
    EXPECT_EQ(car->controls.steer, 0.0f);

    controls->SetControlScheme(1);
    SteeringWheel* wheel = controls->steeringWheel.Get();
    const Vec2 hub = At(wheel);
    // The grip starts 150 px right of the hub, so the angle is measured from there and not from
    // the top of the wheel.
    Press(hub + Vec2(150, 0));
    MoveTo(hub + Vec2(0, -150));  // a quarter turn clockwise
    EXPECT_NEAR(wheel->angle(), 90.0f, 0.5f);
    EXPECT_NEAR(car->controls.steer, 90.0f / wheel->maximumSteeringAngle, 0.01f);
    // Three more quarter turns bring the drag to 360 degrees. Going round in quarters keeps each
    // move under half a turn, where the direction of turning would be ambiguous.
    MoveTo(hub + Vec2(-150, 0));
    MoveTo(hub + Vec2(0, 150));
    MoveTo(hub + Vec2(150, 0));  // once round and on: held at full lock
    EXPECT_EQ(wheel->angle(), wheel->maximumSteeringAngle);
    EXPECT_EQ(car->controls.steer, 1.0f);
    Lift(hub + Vec2(150, 0));
    RunFor(1.0);
    EXPECT_EQ(wheel->angle(), 0.0f) << "springs back when let go";
    EXPECT_EQ(car->controls.steer, 0.0f);

    controls->SetControlScheme(2);
    SetAxis("Tilt", -0.4f);
    StepFrame();
    // The product is expected unclipped, so with steer limited to 1 this holds for a
    // tiltSensitivity of up to 2.5.
    EXPECT_FLOAT_EQ(car->controls.steer, -0.4f * controls->tiltSensitivity);
    SetAxis("Tilt", 0.02f);  // inside the dead zone
    StepFrame();
    EXPECT_EQ(car->controls.steer, 0.0f);

    controls->SetControlScheme(7);  // not a scheme: kept
    EXPECT_EQ(controls->controlScheme(), CarControlScheme::Tilt);
}

TEST_F(CarControlsTest, PedalsAddToTheKeyboardAndLetGoWhenAPanelAppears) {
    SetAxis("Vertical", 0.5f);
    StepFrame();
    EXPECT_EQ(car->controls.throttle, 0.5f) << "the keys still drive";
    // The axis goes back to zero so that the full throttle below can come from the pedal alone.
    SetAxis("Vertical", 0.0f);

    // Each press has its own finger number, which lets the pedals be held together.
    Press(At(controls->gasPedal.Get()), 1);
    Press(At(controls->handbrakeButton.Get()), 2);
    EXPECT_EQ(car->controls.throttle, 1.0f);
    EXPECT_TRUE(car->controls.handBrake);
    EXPECT_EQ(car->controls.brake, 0.0f);
    Press(At(controls->brakePedal.Get()), 3);
    EXPECT_EQ(car->controls.brake, 1.0f);

    controls->ReleasePedals();
    // A frame has to pass here: it would bring the pedals back if the release only cleared the
    // values and not the presses.
    StepFrame();  // the fingers are still down
    EXPECT_EQ(car->controls.throttle, 0.0f);
    EXPECT_EQ(car->controls.brake, 0.0f);
    EXPECT_FALSE(car->controls.handBrake);
}

TEST_F(CarControlsTest, TheNitroButtonHoldsFullThrottleWithBoostUntilTheTankIsSpent) {
    // Going from 20 units to the last 2 within 1.5 s takes a consumption of at least 12 units a
    // second.
    car->NoS = 20.0f;
    Press(At(controls->nitroButton.Get()));
    Lift(At(controls->nitroButton.Get()));
    EXPECT_TRUE(controls->Nos) << "one tap fires it";
    EXPECT_EQ(car->controls.throttle, 1.0f);
    EXPECT_TRUE(car->controls.boost);
    RunFor(1.5);
    EXPECT_LE(car->NoS, 2.0f);
    EXPECT_FALSE(controls->Nos) << "spent";
    // The flag has just cleared; one more frame carries that into the car's record.
    StepFrame();
    EXPECT_EQ(car->controls.throttle, 0.0f);
    EXPECT_FALSE(car->controls.boost);

    car->NoS = 100.0f;
    controls->setNos(true);  // a caller such as a finishing shot
    StepFrame();
    EXPECT_TRUE(car->controls.boost);
}

TEST_F(CarControlsTest, OnlyCarsThePlayerControlsAreDriven) {
    auto* counting = engine::CreateContainer(root(), "Counting")->AddComponent<CountingControls>();
    // Both sources now share one pedal, and the car must still read exactly 1.0 and not the sum of
    // two presses.
    counting->gasPedal = controls->gasPedal;
    driver->AddSources(counting->gameObject());
    CarController* ai = CreateCar(*engine, {}, Vec3(10, 0.5f, 0))->GetComponent<CarController>();
    // The three other cars each miss one condition for being driven: this one has another driver,
    // the next may not be controlled and the last has its controller switched off.
    ai->externalController = true;
    CarController* locked =
        CreateCar(*engine, {}, Vec3(20, 0.5f, 0))->GetComponent<CarController>();
    locked->canControl = false;
    CarController* parked =
        CreateCar(*engine, {}, Vec3(30, 0.5f, 0))->GetComponent<CarController>();
    parked->SetEnabled(false);
    StepFrame();
    // The frame above has already been counted, so the count restarts to cover just the frame run
    // by the press.
    counting->mapped = 0;

    ai->controls.throttle = 0.3f;
    Press(At(controls->gasPedal.Get()));
    EXPECT_EQ(car->controls.throttle, 1.0f);
    EXPECT_EQ(ai->controls.throttle, 0.3f) << "its own driver's value";
    EXPECT_EQ(locked->controls.throttle, 0.0f);
    EXPECT_EQ(parked->controls.throttle, 0.0f);
    EXPECT_EQ(counting->mapped, 1) << "the player's car only, once a frame";
}

}  // namespace
}  // namespace kit
