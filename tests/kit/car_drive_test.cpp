/*
 * Simulates whole cars on a flat or tilted box at 50 physics steps a second and checks how they
 * drive, brake, steer, hold, burn nitro and use fuel. Input takes one of two paths: axes and keys
 * go through the PlayerDriver made by the fixture, while a test that sets externalController
 * writes the car's controls record itself. An axis or key keeps its value until it is changed, so
 * many tests rely on a pedal that is still held. Tests that loop over cases mostly destroy their
 * car and ground and step one frame before the next case.
 */
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/car/CarWheel.h"
#include "kit/driving/PlayerDriver.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kit {
namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;  // one physics step per frame

class CarDrive : public engine::testing::EngineFixture {
  protected:
    // The keys drive the player's cars through the player's driver.
    CarDrive() { Create("Driver")->AddComponent<PlayerDriver>(); }
    void Steps(int count) { StepFrames(count, kStep); }
    // Rounds because the quotient can land just below a whole number, and cutting it off would
    // lose a step; 0.5 s gives 25 steps.
    void Seconds(double seconds) { Steps(int(std::lround(seconds / kStep))); }

    void Ground(Quat tilt = math::Identity()) {
        engine::GameObject* go = Create("Ground");
        go->transform().SetRotation(tilt);
        // The box is 1 m thick around its centre, so moving it half a metre down its own up axis
        // puts the top face through the origin at any tilt.
        go->transform().SetPosition(tilt * Vec3(0, -0.5f, 0));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(3000, 1, 3000));
    }
    // A car standing on the ground, its engine running.
    CarController* RunningCar(Vec3 at = Vec3(0), Quat rotation = math::Identity()) {
        // The 5 cm gap is measured along the car's own up axis, so on a slope it is lifted
        // straight off the surface.
        CarController* car = CreateCar(*engine, {}, at + rotation * Vec3(0, 0.05f, 0), rotation)
                                 ->GetComponent<CarController>();
        // Has to be zero before StartEngine, or the engine could still be cranking when the caller
        // begins to measure.
        car->engineStartDelay = 0.0f;
        car->StartEngine();
        Seconds(1.0);  // settle on the springs
        return car;
    }
    // Holds the throttle until the car reaches `kmh`.
    void DriveUpTo(CarController* car, float kmh) {
        SetAxis("Vertical", 1.0f);
        // Gives up after 1500 steps, which is 30 s, without reporting it; a car that never reaches
        // the speed shows up in the caller's own checks.
        for (int i = 0; i < 1500 && car->speed() < kmh; ++i)
            Steps(1);
        SetAxis("Vertical", 0.0f);
    }
    static float Yaw(const CarController* car) {
        const Vec3 f = car->transform().forward();
        // Heading in degrees from -180 to 180: facing +z gives 0, +x gives 90 and -x gives -90.
        return std::atan2(f.x, f.z) * math::kRad2Deg;
    }
};

TEST_F(CarDrive, ThrottleAcceleratesTheCarWhileRpmAndGearRise) {
    Ground();
    CarController* car = RunningCar();
    EXPECT_NEAR(car->engineRPM(), car->minEngineRPM, 20.0f) << "idling";
    EXPECT_EQ(car->currentGear(), 1);

    SetAxis("Vertical", 1.0f);
    Seconds(0.5);
    EXPECT_GT(car->engineRPM(), 2500.0f) << "the engine revs up under throttle";
    float lastSpeed = car->speed();
    int lastGear = car->currentGear();
    for (int second = 0; second < 12; ++second) {
        Seconds(1.0);
        SCOPED_TRACE("after " + std::to_string(second + 1) + " s");
        // The margin is 2 km/h for each second, so a car that has merely stopped slowing down does
        // not pass.
        EXPECT_GT(car->speed(), lastSpeed + 2.0f) << "still gaining speed";
        EXPECT_GE(car->currentGear(), lastGear) << "never shifts down while accelerating";
        EXPECT_LE(car->engineRPM(), car->maxEngineRPM);
        EXPECT_GE(car->engineRPM(), car->minEngineRPM);
        lastSpeed = car->speed();
        lastGear = car->currentGear();
    }
    EXPECT_GT(car->speed(), 120.0f);
    EXPECT_GE(car->currentGear(), 3);
    // Straight ahead and on its wheels.
    EXPECT_LT(std::abs(car->transform().position().x), 0.5f);
    // An up.y of 0.99 allows a lean of about 8 degrees.
    EXPECT_GT(car->transform().up().y, 0.99f);
    // Multiplying by 3.6 turns the body's m/s into the km/h that speed() reports.
    EXPECT_NEAR(car->speed(), glm::length(car->rigid()->velocity()) * 3.6f, 0.5f);
}

TEST_F(CarDrive, TheCarTopsOutAtItsMaximumSpeed) {
    Ground();
    // The ground reaches from z = -1500 to 1500. At 90 km/h, or 25 m/s, 20 s cover at most about
    // 500 m, so the car stays well on it.
    CarController* car = RunningCar(Vec3(0, 0, -1400));
    car->maxspeed = 90.0f;
    SetAxis("Vertical", 1.0f);
    Seconds(20.0);
    EXPECT_NEAR(car->speed(), 90.0f, 2.0f);
}

TEST_F(CarDrive, BrakesStopTheCarThenHoldingThemReverses) {
    Ground();
    CarController* car = RunningCar(Vec3(0, 0, -1000));
    DriveUpTo(car, 100.0f);
    SetAxis("Vertical", -1.0f);
    const float start = car->transform().position().z;
    int steps = 0;
    // The limit of 500 steps, or 10 s, ends the loop for a car that never stops; the time check
    // below then fails.
    while (car->forwardSpeed() > 0.05f && steps < 500) {
        Steps(1);
        ++steps;
    }
    const float distance = car->transform().position().z - start;
    // 100 km/h is 27.8 m/s: a stop at 8.6 m/s^2 takes 45 m; locked tyres slide further.
    EXPECT_LT(distance, 45.0f);
    // 4.5 s is 225 steps. A steady 8.6 m/s^2 would stop the car from 27.8 m/s in about 3.2 s.
    EXPECT_LT(steps * kStep, 4.5);
    EXPECT_LT(std::abs(car->transform().position().x), 0.5f) << "straight, no lock-up slide";

    Seconds(3.0);  // the pedal stays down
    // Once the car has stopped, the same held pedal selects reverse, which is gear -1.
    EXPECT_EQ(car->currentGear(), -1);
    EXPECT_LT(car->forwardSpeed(), -3.0f);
    // speed() is positive in reverse as well, so it can be compared with the limit directly; the
    // sign is in forwardSpeed().
    EXPECT_LE(car->speed(), car->maxReverseSpeed + 0.5f);
    // The throttle now brakes the reversing car and then takes it forward again.
    SetAxis("Vertical", 1.0f);
    Seconds(3.0);
    EXPECT_EQ(car->currentGear(), 1);
    EXPECT_GT(car->forwardSpeed(), 1.0f);
}

TEST_F(CarDrive, SteeringTurnsTheCarTheWayOfTheInput) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE("steer " + std::to_string(steer));
        Ground();
        CarController* car = RunningCar();
        DriveUpTo(car, 30.0f);
        SetAxis("Horizontal", steer);
        // A light throttle keeps the car rolling through the two seconds of cornering.
        SetAxis("Vertical", 0.2f);
        Seconds(2.0);
        // Positive yaw is a turn to the right (towards +x).
        EXPECT_GT(Yaw(car) * steer, 30.0f);
        EXPECT_GT(car->transform().position().x * steer, 2.0f);
        EXPECT_GT(car->transform().up().y, 0.99f) << "stays flat in the corner";
        SetAxis("Horizontal", 0.0f);
        SetAxis("Vertical", 0.0f);
        engine->Destroy(&car->gameObject());
        engine->Destroy(engine->Find("Ground"));
        // Destroyed objects are freed at the end of a frame, so this step clears the old car and
        // ground before the next pass builds new ones.
        StepFrame(kStep);
    }
}

TEST_F(CarDrive, TheSteeringLockNarrowsWithSpeedAndAFullLockAtSpeedStaysOnItsWheels) {
    Ground();
    CarController* car = RunningCar(Vec3(0, 0, -1000));
    SetAxis("Horizontal", 1.0f);
    // The car is still standing here, so the wheel should reach the full steerAngle; this is the
    // reference for the narrower lock at speed.
    Seconds(0.5);
    engine::WheelCollider* front = car->frontLeftWheel->wheelCollider();
    EXPECT_NEAR(front->steerAngle(), car->steerAngle, 0.5f);
    SetAxis("Horizontal", 0.0f);
    DriveUpTo(car, 120.0f);
    SetAxis("Vertical", 1.0f);
    SetAxis("Horizontal", 1.0f);
    float lowestUp = 1.0f;
    // Three seconds at full lock and full throttle.
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Keeps the worst lean of the whole run, since a car that tips and drops back would look
        // fine at the end. The limit of 0.97 is about 14 degrees.
        lowestUp = std::min(lowestUp, car->transform().up().y);
    }
    EXPECT_LT(front->steerAngle(), 0.5f * car->steerAngle);
    EXPECT_GT(lowestUp, 0.97f) << "no roll-over";
    EXPECT_LT(std::abs(car->rigid()->angularVelocity().y), 1.0f) << "no spin";
    EXPECT_GT(car->speed(), 90.0f);
}

TEST_F(CarDrive, TheHandBrakeHoldsTheCarOnASlope) {
    struct Case {
        bool handbrake;
        bool holds;
    };
    // The second case shows that the slope really moves an unbraked car, without which the first
    // would prove nothing.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.handbrake ? "hand brake on" : "hand brake off");
        const Quat uphill = math::Euler(-10.0f, 0.0f, 0.0f);  // facing up a 10 degree slope
        Ground(uphill);
        // Set before the car is made, so the brake is already on while the car settles on its
        // springs.
        SetKey("Space", c.handbrake);
        CarController* car = RunningCar(Vec3(0), uphill);
        Seconds(1.0);
        // Taken two seconds after the car was placed, so the sinking of the springs is not counted
        // as rolling.
        const Vec3 settled = car->transform().position();
        Seconds(4.0);
        const Vec3 moved = car->transform().position() - settled;
        if (c.holds) {
            EXPECT_LT(glm::length(moved), 0.01f);
        } else {
            // The distance is measured along the car's forward axis, so a value below -1 means
            // more than a metre backwards down the slope.
            EXPECT_LT(glm::dot(moved, car->transform().forward()), -1.0f) << "rolls back";
        }
        SetKey("Space", false);
        engine->Destroy(&car->gameObject());
        engine->Destroy(engine->Find("Ground"));
        StepFrame(kStep);
    }
}

TEST_F(CarDrive, NoThrottleWithTheEngineOffAndTheToggleStartsItAfterTheDelay) {
    Ground();
    // Built directly because RunningCar would start the engine.
    CarController* car = CreateCar(*engine, {}, Vec3(0, 0.05f, 0))->GetComponent<CarController>();
    car->engineStartDelay = 1.0f;
    Seconds(1.0);
    ASSERT_FALSE(car->engineRunning());
    // The throttle stays down from here to the end, so the engine's state alone decides whether
    // the car is driven.
    SetAxis("Vertical", 1.0f);
    Seconds(2.0);
    EXPECT_LT(car->speed(), 0.5f);
    EXPECT_EQ(car->engineRPM(), 0.0f);

    car->KillOrStartEngine();
    EXPECT_TRUE(car->engineStarting());
    // 0.8 s is still inside the start delay of 1 s. The two seconds after it leave about 1.8 s of
    // driving.
    Seconds(0.8);
    EXPECT_FALSE(car->engineRunning()) << "still cranking";
    EXPECT_LT(car->speed(), 0.5f);
    Seconds(2.0);
    EXPECT_TRUE(car->engineRunning());
    EXPECT_GT(car->speed(), 10.0f);

    // The same call now switches the running engine off, and it must not leave a new start
    // pending.
    car->KillOrStartEngine();
    EXPECT_FALSE(car->engineRunning());
    EXPECT_FALSE(car->engineStarting());
    const float coasting = car->speed();
    Seconds(2.0);
    EXPECT_LT(car->speed(), coasting) << "no drive any more";
    EXPECT_LT(car->engineRPM(), 50.0f);
}

TEST_F(CarDrive, ADisabledControllerParksTheCar) {
    Ground();
    CarController* car = RunningCar();
    DriveUpTo(car, 30.0f);
    SetAxis("Vertical", 1.0f);
    // Switched off with the throttle held and the car at about 30 km/h, so it has to brake itself
    // and not just stand still.
    car->SetEnabled(false);
    Seconds(4.0);
    EXPECT_LT(car->rigid()->velocity().z, 0.05f) << "held by every wheel's brake, throttle ignored";
    for (CarWheel* w : car->AllWheels())
        EXPECT_EQ(w->wheelCollider()->motorTorque(), 0.0f);
    // The list leaves out cars whose controller is off, and this is the only car here.
    EXPECT_TRUE(CarController::EnabledControllers(*engine).empty());
}

// The registry of every controller stands in for a scene search that includes inactive
// objects: the same cars, whether woken, switched off, asleep under an inactive parent, kept
// across loads or on their way out; the freed ones gone.
TEST_F(CarDrive, EveryControllerIsKnownWithoutASearchOfTheScene) {
    auto controllerOf = [](engine::GameObject* car) { return car->GetComponent<CarController>(); };
    CarController* driving = controllerOf(CreateCar(*engine, {}, Vec3(0, 0.05f, 0)));
    CarController* off = controllerOf(CreateCar(*engine, {}, Vec3(10, 0.05f, 0)));
    off->SetEnabled(false);
    engine::GameObject* shed = Create("Shed");
    // The parent is inactive before the car is built under it, so this car never wakes.
    shed->SetActive(false);
    CarController* asleep = controllerOf(
        CreateCar(*engine, {}, Vec3(20, 0.05f, 0), math::Identity(), &shed->transform()));
    engine::GameObject* keptRoot = CreateCar(*engine, {}, Vec3(30, 0.05f, 0));
    engine->DontDestroyOnLoad(keptRoot);
    CarController* kept = controllerOf(keptRoot);
    CarController* leaving = controllerOf(CreateCar(*engine, {}, Vec3(40, 0.05f, 0)));
    CarController* gone = controllerOf(CreateCar(*engine, {}, Vec3(50, 0.05f, 0)));
    engine->Destroy(&gone->gameObject());
    StepFrame();                              // freed at the frame's end
    // No frame runs before the list is read, so this car still exists in memory but must already
    // be missing from the result.
    engine->Destroy(&leaving->gameObject());  // marked, freed at the end of the next frame

    std::vector<CarController*> all;
    CarController::AllControllers(*engine, all);
    EXPECT_EQ(all, (std::vector<CarController*>{driving, off, asleep, kept}))
        << "in the order they were added";
    std::vector<CarController*> searched = engine->FindObjectsOfType<CarController>(true);
    // The search promises no particular order, so both lists are sorted by address before they are
    // compared.
    std::sort(all.begin(), all.end());
    std::sort(searched.begin(), searched.end());
    EXPECT_EQ(all, searched);

    StepFrame();
    // The vector still holds the four cars from before. A size of 4 shows that the call replaces
    // the contents; appending would give 8.
    CarController::AllControllers(*engine, all);
    EXPECT_EQ(all.size(), 4u);
}

// A parked car is built asleep with its controller already off (a scene's parked cars are):
// its wheels are held from the start, so a push does not send it rolling away.
TEST_F(CarDrive, ACarParkedBeforeItWakesIsHeldByItsBrakes) {
    Ground();
    CarController* car = nullptr;
    engine->Instantiate(engine::Prefab{"Parked", [&](engine::GameObject& root) {
                                           car = CreateCar(*engine, {}, Vec3(0, 0.05f, 0),
                                                           math::Identity(), &root.transform())
                                                     ->GetComponent<CarController>();
                                           // Switching it off inside the build function comes
                                           // before the car wakes, so the brakes cannot depend on
                                           // the controller ever having been on.
                                           car->SetEnabled(false);
                                       }});
    ASSERT_NE(car, nullptr);
    Seconds(1.0);  // settle on the springs
    for (CarWheel* w : car->AllWheels())
        EXPECT_EQ(w->wheelCollider()->brakeTorque(), car->handbrakeTorque);
    // Rolling freely at 1.5 m/s, the car would cover 4.5 m in the next 3 s; the check below allows
    // half a metre.
    car->rigid()->SetVelocity(Vec3(0, 0, 1.5f));  // walked into
    Seconds(3.0);
    EXPECT_LT(std::abs(car->rigid()->velocity().z), 0.05f) << "stopped by its brakes";
    EXPECT_LT(std::abs(car->transform().position().z), 0.5f);
}

TEST_F(CarDrive, ResetPutsACarThatLiesOnItsRoofBackOnItsWheels) {
    Ground();
    // A heading other than zero, so that a reset which simply cleared the rotation would be
    // noticed.
    CarController* car = RunningCar(Vec3(5, 0, 5), math::Euler(0, 30, 0));
    // Dropped onto its roof from 3 m.
    car->rigid()->SetPosition(Vec3(5, 3, 5));
    car->rigid()->SetRotation(math::Euler(0, 30, 180));
    Seconds(2.0);
    // Stops the test if the car did not end up on its roof, as the reset would then have nothing
    // to put right.
    ASSERT_LT(car->transform().up().y, 0.0f);
    // Read after the landing and not assumed to be 30, because the fall may have turned the car.
    const float heading = Yaw(car);
    car->ResetCar();
    EXPECT_NEAR(Yaw(car), heading, 1.0f) << "keeps its heading";
    EXPECT_EQ(car->rigid()->velocity(), Vec3(0));
    Seconds(2.0);
    EXPECT_GT(car->transform().up().y, 0.999f);
    EXPECT_NEAR(car->transform().position().y, 0.0f, 0.05f) << "back down on its wheels";
    for (CarWheel* w : car->AllWheels())
        EXPECT_TRUE(w->wheelCollider()->isGrounded());
}

TEST_F(CarDrive, NitroFiresOnlyWithBoostAndThrottleAndPushesTheCar) {
    struct Case {
        float throttle;
        bool boost;
        bool fires;
    };
    // The second case has boost with too little throttle, the third has full throttle without
    // boost.
    const Case cases[] = {{1.0f, true, true}, {0.1f, true, false}, {1.0f, false, false}};
    std::vector<float> speeds;
    for (const Case& c : cases) {
        SCOPED_TRACE("throttle " + std::to_string(c.throttle) + " boost " +
                     std::to_string(c.boost));
        Ground();
        CarController* car = RunningCar();
        // Keeps the player's driver from overwriting the values written into the record below.
        car->externalController = true;
        car->controls.throttle = c.throttle;
        car->controls.boost = c.boost;
        Seconds(2.0);
        EXPECT_EQ(car->nosActive(), c.fires);
        if (c.fires) {
            // Two seconds of firing use twice nosConsumption from a full tank of 100.
            EXPECT_NEAR(car->NoS, 100.0f - car->nosConsumption * 2.0f, 1.0f);
            EXPECT_EQ(car->nosRegenerateTime, 0.0f);
        } else {
            EXPECT_EQ(car->NoS, 100.0f);
            // This timer counts up while the nitro is idle and is held at zero while it fires;
            // after 2 s it is close to 2.
            EXPECT_GT(car->nosRegenerateTime, 1.9f);
        }
        speeds.push_back(car->speed());
        engine->Destroy(&car->gameObject());
        engine->Destroy(engine->Find("Ground"));
        StepFrame(kStep);
    }
    // Compares the first and third cases, which both have full throttle and differ only in boost;
    // the second had a tenth of the throttle.
    EXPECT_GT(speeds[0], speeds[2] + 10.0f) << "the nitro adds to the engine";

    // Firing stops once the tank is down to its last 2 units; it does not fill up again.
    Ground();
    CarController* car = RunningCar();
    car->externalController = true;
    car->controls.throttle = 1.0f;
    car->controls.boost = true;
    // Using 8 of the 10 units within the second below needs a consumption of at least 8 units a
    // second.
    car->NoS = 10.0f;
    Seconds(1.0);
    EXPECT_FALSE(car->nosActive());
    EXPECT_LE(car->NoS, 2.0f);
    const float left = car->NoS;
    car->controls.boost = false;
    // The tank is watched for just these two seconds after the boost is let go.
    Seconds(2.0);
    EXPECT_EQ(car->NoS, left);
}

TEST_F(CarDrive, AHandBrakeTurnLaysSkidMarksUnlessTheMarksAreOff) {
    for (bool marksOn : {true, false}) {
        SCOPED_TRACE(marksOn ? "marks on" : "marks off");
        Ground();
        auto* marks = CreateSkidMarks(*engine)->GetComponent<CarSkidMarks>();
        marks->SetEnabled(marksOn);
        CarController* car = RunningCar();
        DriveUpTo(car, 60.0f);
        // Full steering and the hand brake together at about 60 km/h make the tyres slide.
        SetAxis("Horizontal", 1.0f);
        SetKey("Space", true);
        Seconds(1.5);
        if (marksOn) {
            EXPECT_GT(marks->markCount(), 10);
            // Adds both ground directions, so the marks pass whichever way the turn carried them.
            EXPECT_GT(marks->mesh().bounds().size().x + marks->mesh().bounds().size().z, 5.0f);
        } else {
            EXPECT_EQ(marks->markCount(), 0);
        }
        SetAxis("Horizontal", 0.0f);
        SetKey("Space", false);
        engine->Destroy(&car->gameObject());
        engine->Destroy(&marks->gameObject());
        engine->Destroy(engine->Find("Ground"));
        StepFrame(kStep);
    }
}

// ---- Fuel -----------------------------------------------------------------------------------

class CarFuel : public CarDrive {
  protected:
    // A named car whose fuel reports are recorded.
    CarController* NamedCar(const std::string& name) {
        CarController* car =
            CreateCar(*engine, {}, Vec3(0, 0.05f, 0))->GetComponent<CarController>();
        // Copies the name into the callback, which outlives the parameter. It has to be set before
        // the first frame, when the car takes its name and looks up its saved fuel.
        car->vehicleNameSource = [name] { return name; };
        car->onFuelChanged = [this](float fill) { fills.push_back(fill); };
        car->engineStartDelay = 0.0f;
        return car;
    }
    // Fill levels from 0 to 1 in the order reported. Cars made by NamedCar in the same test share
    // this list.
    std::vector<float> fills;
};

TEST_F(CarFuel, TheTankDrainsWithTheEngineRpmOnlyWhileConsumptionIsOn) {
    Ground();
    bool paused = false;
    CarController* car = NamedCar("RedRacer");
    // Holds a reference to the local flag, so changing paused later takes effect without setting
    // the callback again.
    car->fuelConsumptionPaused = [&paused] { return paused; };
    car->StartEngine();
    Seconds(1.0);
    ASSERT_EQ(car->VehicleName, "RedRacer");
    const float before = car->fuel;
    Seconds(10.0);  // idling
    // Use grows with rpm: at 1000 rpm and a rate of 0.1, ten seconds would take 1000 / 10000 * 0.1
    // * 10 = 0.1 units.
    const float expected = car->minEngineRPM / 10000.0f * car->fuelConsumptionRate * 10.0f;
    EXPECT_NEAR(before - car->fuel, expected, 0.05f * expected);
    // The key is the car's name followed by FuelCapacity, yet it holds the fuel left, not the tank
    // size. The default of -1 makes a missing key fail the check.
    EXPECT_FLOAT_EQ(engine->prefs().GetFloat("RedRacerFuelCapacity", -1.0f), car->fuel);
    ASSERT_FALSE(fills.empty());
    EXPECT_FLOAT_EQ(fills.back(), car->fuel / car->fuelCapacity);

    for (int mode = 0; mode < 2; ++mode) {  // switched off, then paused by the game
        // The first pass has consumption off and no pause, the second has it on but paused, so
        // each switch is tested by itself.
        car->useFuelConsumption = mode != 0;
        paused = mode == 1;
        const float held = car->fuel;
        const size_t reports = fills.size();
        Seconds(5.0);
        EXPECT_EQ(car->fuel, held);
        // An unchanged level must not be reported either.
        EXPECT_EQ(fills.size(), reports);
    }
}

TEST_F(CarFuel, ADryTankStopsTheEngineUntilARefillStartsItAgain) {
    Ground();
    CarController* car = NamedCar("Jeep");
    car->StartEngine();
    Seconds(1.0);
    // So little fuel that it is gone within the next second.
    car->fuel = 0.002f;
    SetAxis("Vertical", 1.0f);
    Seconds(1.0);
    EXPECT_EQ(car->fuel, 0.0f);
    EXPECT_TRUE(car->isFuelEnd);
    // Running dry also switches consumption off, and the engine stops with it.
    EXPECT_FALSE(car->useFuelConsumption);
    EXPECT_FALSE(car->engineRunning());
    EXPECT_EQ(fills.back(), 0.0f);
    car->StartEngine();  // refused on a dry tank
    Seconds(2.0);
    EXPECT_FALSE(car->engineRunning());
    EXPECT_LT(car->speed(), 1.0f);

    // RefillFuel starts the engine by itself. With the zero delay from NamedCar there would be no
    // starting phase for the check below to see.
    car->engineStartDelay = 0.5f;
    car->RefillFuel();
    EXPECT_EQ(car->fuel, car->fuelCapacity);
    EXPECT_EQ(fills.back(), 1.0f);
    EXPECT_FLOAT_EQ(engine->prefs().GetFloat("JeepFuelCapacity", -1.0f), car->fuelCapacity);
    EXPECT_TRUE(car->engineStarting());
    Seconds(2.0);
    EXPECT_TRUE(car->engineRunning());
    // The throttle has been held since before the tank ran dry, so the car pulls away without new
    // input.
    EXPECT_GT(car->speed(), 5.0f);
}

TEST_F(CarFuel, TheSavedFuelOfTheModelIsRestoredWhenTheCarStarts) {
    // Saved before the cars run their first frame, as that is when the stored value is read.
    engine->prefs().SetFloat("VanFuelCapacity", 42.0f);
    engine->prefs().SetFloat("BusFuelCapacity", 500.0f);  // more than the tank holds
    CarController* van = NamedCar("Van");
    CarController* bus = NamedCar("Bus");
    CarController* nameless = CreateCar(*engine)->GetComponent<CarController>();
    // The first frame restores the fuel: 42 is taken as it is, while 500 is cut down to the tank's
    // capacity.
    StepFrame(kStep);
    EXPECT_EQ(van->fuel, 42.0f);
    EXPECT_EQ(bus->fuel, bus->fuelCapacity);
    EXPECT_EQ(nameless->fuel, 100.0f);
    // With an empty name the key would be the bare suffix, and all nameless cars would share it.
    EXPECT_FALSE(engine->prefs().HasKey("FuelCapacity")) << "a car without a name saves nothing";
}

// Held back pedal from 100 km/h, whether the record reaches the car after the frame's
// LateUpdate (the player's driver) or just before the physics step (an AI, a script): a
// rear wheel spun up in reverse must not carry the car past its reverse limit.
TEST_F(CarDrive, TheReverseLimitHoldsWhicheverWayTheBackPedalReachesTheCar) {
    for (const bool beforeTheStep : {false, true}) {
        SCOPED_TRACE(beforeTheStep ? "written before the step" : "the player's driver");
        Ground();
        // The first pass leaves its car in the scene, so the second car starts 50 m to the side of
        // it.
        CarController* car = RunningCar(Vec3(beforeTheStep ? 50.0f : 0.0f, 0, -1000));
        DriveUpTo(car, 100.0f);
        // Set only after DriveUpTo, which needs the player's driver to pass on the throttle axis.
        car->externalController = beforeTheStep;
        SetAxis("Vertical", beforeTheStep ? 0.0f : -1.0f);
        float fastestBack = 0.0f;
        for (int i = 0; i < 500; ++i) {
            // Writes the record anew before each step; fields that are not named return to their
            // defaults, so only the brake is held.
            if (beforeTheStep)
                car->controls = {.brake = 1.0f};
            Steps(1);
            // speed() has no sign, so the approach at 100 km/h must be kept out of the reverse
            // maximum.
            if (car->forwardSpeed() < 0.0f)
                fastestBack = std::max(fastestBack, car->speed());
        }
        SetAxis("Vertical", 0.0f);
        EXPECT_EQ(car->currentGear(), -1);
        EXPECT_GT(fastestBack, car->maxReverseSpeed - 1.0f) << "it gets there";
        // Tests the highest value of the 10 s run, since a short overshoot could be gone by the
        // last step.
        EXPECT_LE(fastestBack, car->maxReverseSpeed + 0.1f);
    }
}

}  // namespace
}  // namespace kit
