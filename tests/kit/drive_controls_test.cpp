#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/HoldButton.h"
#include "kit/car/CarController.h"
#include "kit/car/CarControls.h"
#include "kit/car/CarFactory.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/helicopter/HeliController.h"
#include "tests/ui/UiTestScene.h"

#include <functional>
#include <string>

namespace kit {
namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Vec2;
using engine::Vec3;

class DriveControlsTest : public engine::testing::UiFixture {
  protected:
    DriveControlsTest() {
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        car = Car(Vec3(0, 0.05f, 0));
        controls = CreateCarControls(root());
        driver = engine::CreateContainer(root(), "Driver")->AddComponent<PlayerDriver>();
        driver->AddSources(controls->gameObject());
        StepFrame();
    }
    CarController* Car(Vec3 at) {
        CarController* c = CreateCar(*engine, {}, at)->GetComponent<CarController>();
        c->engineStartDelay = 0.0f;
        c->StartEngine();
        return c;
    }
    static Vec2 At(engine::Component* widget) {
        return widget->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }

    CarController* car = nullptr;
    CarControls* controls = nullptr;
    PlayerDriver* driver = nullptr;
};

// Each control, held on the keyboard, on the gamepad and on the screen in turn, gives one and
// the same record, and the car the player drives gets exactly that record.
TEST_F(DriveControlsTest, KeyboardGamepadAndTouchGiveTheSameRecord) {
    auto& in = engine->input();
    struct Way {
        const char* device;
        std::function<void(bool)> hold;
    };
    struct Case {
        const char* control;
        DriveControls expected;
        std::vector<Way> ways;
    };
    DriveControls throttle, brake, right, left, handBrake, nitro;
    throttle.throttle = 1.0f;
    throttle.forward = 1.0f;  // the helicopter's axis from the same stick and keys
    brake.brake = 1.0f;
    brake.forward = -1.0f;
    right.steer = right.turn = 1.0f;
    left.steer = left.turn = -1.0f;
    handBrake.handBrake = true;
    handBrake.lift = 1.0f;  // Space also lifts a helicopter
    nitro.nitro = true;
    auto key = [&](const char* name) { return [&in, name](bool down) { in.SetKey(name, down); }; };
    auto pad = [&](GamepadAxis axis, float value) {
        return [&in, axis, value](bool down) { in.SetGamepadAxis(axis, down ? value : 0.0f); };
    };
    auto touch = [&](engine::Component* widget) {
        return [&in, widget](bool down) { in.SetTouch(1, At(widget), down); };
    };
    const Case cases[] = {
        {"throttle",
         throttle,
         {{"keyboard", key("W")},
          {"gamepad", pad(GamepadAxis::LeftY, 1.0f)},
          {"touch", touch(controls->gasPedal.Get())}}},
        {"brake",
         brake,
         {{"keyboard", key("S")},
          {"gamepad", pad(GamepadAxis::LeftY, -1.0f)},
          {"touch", touch(controls->brakePedal.Get())}}},
        {"steer right",
         right,
         {{"keyboard", key("D")},
          {"gamepad", pad(GamepadAxis::LeftX, 1.0f)},
          {"touch", touch(controls->rightButton.Get())}}},
        {"steer left",
         left,
         {{"keyboard", key("A")},
          {"gamepad", pad(GamepadAxis::LeftX, -1.0f)},
          {"touch", touch(controls->leftButton.Get())}}},
        {"hand brake",
         handBrake,
         {{"keyboard", key("Space")},
          {"gamepad", [&in](bool down) { in.SetGamepadButton(GamepadButton::South, down); }},
          {"touch", touch(controls->handbrakeButton.Get())}}},
    };
    for (const Case& c : cases) {
        for (const Way& way : c.ways) {
            SCOPED_TRACE(std::string(c.control) + " on the " + way.device);
            way.hold(true);
            RunFor(0.5);  // the keys' axes ease in
            DriveControls want = c.expected;
            if (std::string(way.device) == "touch") {
                // The screen's pedals and buttons are the car's: a helicopter's axes come
                // from its own panel.
                want.forward = want.turn = want.lift = 0.0f;
            }
            EXPECT_EQ(driver->controls(), want);
            EXPECT_EQ(car->controls, want) << "the player's car gets the record";
            way.hold(false);
            RunFor(0.5);
            EXPECT_EQ(driver->controls(), DriveControls{});
        }
    }
    // The nitro: the N key and the on-screen button both set it.
    for (const Way& way :
         {Way{"keyboard", key("N")}, Way{"touch", touch(controls->nitroButton.Get())}}) {
        SCOPED_TRACE(std::string("nitro on the ") + way.device);
        controls->Nos = false;
        way.hold(true);
        StepFrames(2);
        EXPECT_TRUE(driver->controls().nitro);
        EXPECT_TRUE(controls->Nos);
        way.hold(false);
        StepFrames(2);
        EXPECT_FALSE(driver->controls().nitro);
    }
}

// A parked car, a car driven from outside and a helicopter that is not flown never see the
// player's keys; the one car the player drives does.
TEST_F(DriveControlsTest, AParkedCarDoesNotReactToThePlayersKeys) {
    CarController* parked = Car(Vec3(10, 0.05f, 0));
    CarController* traffic = Car(Vec3(20, 0.05f, 0));
    traffic->externalController = true;
    RunFor(1.0);
    parked->SetEnabled(false);
    const Vec3 parkedAt = parked->transform().position();
    const Vec3 trafficAt = traffic->transform().position();
    SetKey("W", true);
    SetKey("D", true);
    RunFor(3.0);
    EXPECT_EQ(parked->controls, DriveControls{});
    EXPECT_EQ(traffic->controls, DriveControls{}) << "nobody wrote its record";
    EXPECT_LT(glm::length(parked->transform().position() - parkedAt), 0.05f);
    EXPECT_LT(glm::length(traffic->transform().position() - trafficAt), 0.05f);
    EXPECT_GT(car->speed(), 10.0f) << "the player's own car drives off";
    SetKey("W", false);
    SetKey("D", false);
}

// With no driver and no device at all, whatever writes a vehicle's record drives it: a script
// or an AI is a driver like the player.
TEST_F(DriveControlsTest, ARecordWithNoInputDeviceDrivesACarAndAHelicopter) {
    driver->SetEnabled(false);
    car->externalController = true;
    car->controls.throttle = 1.0f;
    car->controls.steer = 0.5f;
    engine::GameObject* heli = Create("Heli");
    heli->transform().SetPosition(Vec3(40, 0.6f, 0));
    heli->AddComponent<engine::Rigidbody>()->SetMass(1200.0f);
    heli->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 1.2f, 5));
    auto* flight = heli->AddComponent<HeliController>();
    StepFrame();
    flight->controls.lift = 1.0f;
    const float startYaw = car->transform().eulerAngles().y;
    RunFor(3.0);
    EXPECT_GT(car->speed(), 10.0f);
    EXPECT_GT(std::abs(car->transform().eulerAngles().y - startYaw), 5.0f) << "it turned";
    EXPECT_GT(heli->transform().position().y, 5.0f) << "it climbed";
}

}  // namespace
}  // namespace kit
