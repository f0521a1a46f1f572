/*
 * Drives a four-wheeled car on WheelColliders and compares its behaviour with figures from simple
 * mechanics: spring compression, acceleration, stopping distance, turning circle. A test lays the
 * Ground, builds a car with MakeCar, sets torques or steering on the Car handle and advances the
 * world with Steps. Where an input has to change or be repeated while driving, a callback on the
 * car's Driver gives it in each FixedUpdate. Tests that build a new scene per case destroy the car
 * and ground and step once before the next.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/EngineFixture.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Seconds per step: 50 steps make a second, which the timed expectations below rely on.
constexpr double kStep = 0.02;
// Used only to work out expected loads, so it has to match the gravity the world applies.
constexpr float kGravity = 9.81f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;
constexpr float kWheelMass = 20.0f;
// Must stay twice kAxle: MakeCar places the wheels by kAxle, while the steering test takes its
// expected radius from this value.
constexpr float kWheelbase = 2.5f;
constexpr float kAxle = 1.25f;  // each axle's distance from the body's centre

// Runs a callback every physics step, before the simulation: the test's driver.
class Driver : public Behaviour {
  public:
    // May be left empty or swapped between steps. What it captures by reference must live until
    // the last step that runs it.
    std::function<void()> step;
    void FixedUpdate() override {
        if (step)
            step();
    }
};

// Handles to one car in the scene. The pointers own nothing, so they are not to be used once the
// car's root object has been destroyed.
struct Car {
    Rigidbody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};  // front left, front right, rear left, rear right
    Driver* driver = nullptr;

    // Signed: it goes negative when the car rolls backwards, and sideways motion does not count.
    float speed() const { return glm::dot(body->velocity(), body->transform().forward()); }
    // Torque per wheel, on the rear pair only, so the car is pushed by twice this value.
    void Motor(float rear) {
        wheels[2]->SetMotorTorque(rear);
        wheels[3]->SetMotorTorque(rear);
    }
    // Torque per wheel on all four, so the total is four times the argument.
    void Brake(float torque) {
        for (WheelCollider* w : wheels)
            w->SetBrakeTorque(torque);
    }
    void Steer(float degrees) {
        wheels[0]->SetSteerAngle(degrees);
        wheels[1]->SetSteerAngle(degrees);
    }
    // The world point midway between the rear wheel mounts, at the height of the body's origin.
    Vec3 RearAxle() const { return body->transform().TransformPoint(Vec3(0, 0, -kAxle)); }
};

class PhysicsWheels : public testing::EngineFixture {
  protected:
    void Steps(int count) { StepFrames(count, kStep); }

    void Ground(Quat tilt = math::Identity()) {
        GameObject* go = Create("Ground");
        go->transform().SetRotation(tilt);
        // The centre goes half a thickness down along the tilted normal, so the top face passes
        // through the world origin at any tilt. Placing it at y -0.5 untilted would lift or sink
        // the surface on a slope.
        go->transform().SetPosition(tilt * Vec3(0, -0.5f, 0));
        go->AddComponent<BoxCollider>()->SetSize(Vec3(400, 1, 400));
    }

    // A 1.8 x 0.6 x 4.2 m body on four wheels, the ground 0.1 m under the wheels.
    Car MakeCar(Vec3 position, Quat rotation = math::Identity(), float mass = 1200.0f,
                JointSpring spring = JointSpring{35000.0f, 4500.0f, 0.5f}) {
        Car car;
        GameObject* root = Create("Car");
        root->transform().SetPositionAndRotation(position, rotation);
        car.body = root->AddComponent<Rigidbody>();
        car.body->SetMass(mass);
        GameObject* hull = Create("Hull", &root->transform());
        // The hull spans 0.6 to 1.2 m above the root, so the box itself keeps clear of the ground
        // and the wheels alone carry the car.
        hull->transform().SetLocalPosition(Vec3(0, 0.9f, 0));
        hull->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 0.6f, 4.2f));
        // The order must match Car::wheels, since Steer turns entries 0 and 1 and Motor drives 2
        // and 3.
        const Vec3 mounts[4] = {{-0.8f, 0.35f, kAxle},
                                {0.8f, 0.35f, kAxle},
                                {-0.8f, 0.35f, -kAxle},
                                {0.8f, 0.35f, -kAxle}};
        for (int i = 0; i < 4; ++i) {
            GameObject* node = Create("Wheel" + std::to_string(i), &root->transform());
            node->transform().SetLocalPosition(mounts[i]);
            auto* wheel = node->AddComponent<WheelCollider>();
            wheel->SetRadius(kRadius);
            wheel->SetSuspensionDistance(kTravel);
            wheel->SetMass(kWheelMass);
            wheel->SetSuspensionSpring(spring);
            car.wheels[size_t(i)] = wheel;
        }
        car.driver = root->AddComponent<Driver>();
        return car;
    }

    // Equivalent mass of the car under drive or brake: the body plus the four wheels' spin.
    static float DriveMass(float mass) {
        // A solid disc has inertia m r^2 / 2, which at the rim counts as half the wheel's mass.
        // Four 20 kg wheels add 40 kg, so a 1200 kg car accelerates like 1240 kg.
        const float inertia = 0.5f * kWheelMass * kRadius * kRadius;
        return mass + 4.0f * inertia / (kRadius * kRadius);
    }
};

TEST_F(PhysicsWheels, ACarRestsWithItsSuspensionCompressedByItsWeightOverTheSpring) {
    struct Case {
        float mass;
        JointSpring spring;
    };
    const Case cases[] = {{1200.0f, {35000.0f, 4500.0f, 0.5f}},
                          {800.0f, {50000.0f, 3000.0f, 0.2f}},
                          {1600.0f, {60000.0f, 6000.0f, 0.0f}}};
    Ground();
    float x = 0.0f;
    std::vector<std::pair<const Case*, Car>> cars;
    for (const Case& c : cases) {
        cars.emplace_back(&c, MakeCar(Vec3(x, 0.1f, 0), math::Identity(), c.mass, c.spring));
        // Cars stand 10 m apart and are 1.8 m wide, so they settle in one world without touching.
        x += 10.0f;
    }
    Steps(200);
    for (auto& [c, car] : cars) {
        SCOPED_TRACE("mass " + std::to_string(c->mass));
        const float load = c->mass * kGravity / 4.0f;
        // The spring gives no force at targetPosition times the travel, and the load presses it in
        // from there. For the first car: 1200 * 9.81 / 4 = 2943 N, 2943 / 35000 = 0.084, plus 0.5
        // * 0.3 = 0.15, makes 0.234 m of the 0.3 m travel.
        const float expected = c->spring.targetPosition * kTravel + load / c->spring.spring;
        EXPECT_NEAR(glm::length(car.body->velocity()), 0.0f, 0.005f);
        for (WheelCollider* w : car.wheels) {
            ASSERT_TRUE(w->isGrounded());
            EXPECT_NEAR(w->compression(), expected, 0.003f);
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_NEAR(hit.force, load, 0.02f * load);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
            Vec3 centre;
            Quat rotation;
            w->GetWorldPose(centre, rotation);
            EXPECT_NEAR(centre.y, kRadius, 0.005f) << "the tyre sits on the ground";
        }
    }
}

TEST_F(PhysicsWheels, ACarAtRestSleepsAndCastsNoRaysUntilDrivenOrTouched) {
    Ground();
    PhysicsWorld& world = PhysicsWorld::Of(*engine);
    Car car = MakeCar(Vec3(0, 0.1f, 0));
    car.Brake(500.0f);
    // The world's counter only grows, so the rays cast in a stretch are the difference across it.
    // This car is the only one in the world, so they are its own.
    auto raysOver = [&](int steps) {
        const uint64_t before = world.wheelRaysCast();
        Steps(steps);
        return world.wheelRaysCast() - before;
    };
    EXPECT_GT(raysOver(100), 0u) << "settling on its springs";
    // The zero counts that follow say something about sleep only if the car is asleep, so the test
    // stops here if it is not.
    ASSERT_TRUE(car.body->IsSleeping());
    const Vec3 parked = car.body->transform().position();
    EXPECT_EQ(raysOver(100), 0u);
    WheelHit hit;
    EXPECT_TRUE(car.wheels[0]->GetGroundHit(hit)) << "asleep, it still stands on the ground";
    EXPECT_NEAR(glm::length(car.body->transform().position() - parked), 0.0f, 1e-4f);

    // The same torques written again every step (a parked car's controller) keep it asleep.
    car.driver->step = [&] { car.Brake(500.0f); };
    EXPECT_EQ(raysOver(20), 0u);

    // Driven: a new torque wakes it and it moves off.
    car.driver->step = [&] {
        // Both values differ from what the wheels held, unlike the repeated brake torque above, so
        // the body must wake.
        car.Brake(0.0f);
        car.Motor(400.0f);
    };
    EXPECT_GT(raysOver(50), 0u);
    EXPECT_FALSE(car.body->IsSleeping());
    EXPECT_GT(car.speed(), 1.0f);

    // Stopped again it sleeps; a crate dropped on its roof wakes it.
    car.driver->step = [&] {
        car.Motor(0.0f);
        car.Brake(1500.0f);
    };
    Steps(200);
    ASSERT_TRUE(car.body->IsSleeping());
    GameObject* crate = Create("Crate");
    // The crate's underside starts 2.25 m above the car's origin and the roof is at 1.2. A fall of
    // 1.05 m takes about 0.46 s, or 23 steps, well inside the 50 counted.
    crate->transform().SetPosition(car.body->transform().position() + Vec3(0, 2.5f, 0));
    crate->AddComponent<Rigidbody>()->SetMass(50.0f);
    crate->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    EXPECT_GT(raysOver(50), 0u) << "touched";

    // Held in place as a kinematic body (parked for good), its wheels rest at once; moved,
    // they look for the ground again.
    Steps(200);
    car.body->SetKinematic(true);
    // Two steps let the switch to kinematic take hold before rays are counted. The driver goes on
    // writing its brake torque all the while.
    Steps(2);
    EXPECT_EQ(raysOver(50), 0u);
    car.body->transform().SetPosition(car.body->transform().position() + Vec3(1, 0, 0));
    EXPECT_GT(raysOver(1), 0u);
}

// A wheel names the body it pushes from the world's last build, and from its parent chain
// while a change waits for the next: switched off, on, or a nearer body added, it is never
// behind.
TEST_F(PhysicsWheels, AWheelsBodyFollowsItsCarsBodiesAtOnce) {
    Ground();
    Car car = MakeCar(Vec3(0, 0.1f, 0));
    WheelCollider* wheel = car.wheels[0];
    Steps(2);
    EXPECT_EQ(wheel->attachedRigidbody(), car.body);
    // Each change is asked about twice, before and after a step, so that the parent chain and the
    // new build must give the same body.
    car.body->SetEnabled(false);
    EXPECT_EQ(wheel->attachedRigidbody(), nullptr);
    Steps(1);
    EXPECT_EQ(wheel->attachedRigidbody(), nullptr);
    car.body->SetEnabled(true);
    EXPECT_EQ(wheel->attachedRigidbody(), car.body);
    Steps(1);
    EXPECT_EQ(wheel->attachedRigidbody(), car.body);
    // The nearest body wins: one on the wheel's own object comes before the car's on the parent.
    auto* own = wheel->gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(wheel->attachedRigidbody(), own);
    Steps(1);
    EXPECT_EQ(wheel->attachedRigidbody(), own);
}

TEST_F(PhysicsWheels, BrakesHoldACarStillOnASlope) {
    struct Case {
        float brake;
        bool holds;
    };
    // The slope pulls with 1200 * 9.81 * sin 10 = about 2040 N. Brakes of 1500 can resist 4 * 1500
    // / 0.35 = about 17100 N at the rims, far more than is needed.
    const Case cases[] = {{1500.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("brake " + std::to_string(c.brake));
        const Quat uphill = math::Euler(-10.0f, 0.0f, 0.0f);  // facing up a 10 degree slope
        Ground(uphill);
        // The start is turned with the slope, so the car stands 0.1 m off it along its normal,
        // with all four wheels level to the surface.
        Car car = MakeCar(uphill * Vec3(0, 0.1f, 0), uphill);
        car.Brake(c.brake);
        // The drop and the springs' settling move the car a little, so its reference place is
        // taken only after 1.5 s.
        Steps(75);
        const Vec3 settled = car.body->transform().position();
        Steps(150);
        const Vec3 moved = car.body->transform().position() - settled;
        if (c.holds) {
            EXPECT_LT(glm::length(moved), 0.005f);
            EXPECT_LT(glm::length(car.body->velocity()), 0.002f);
        } else {
            // Forward points uphill, so rolling back is a negative distance along it. Free rolling
            // at about 1.7 m/s^2 gives several metres in 3 s.
            EXPECT_LT(glm::dot(moved, car.body->transform().forward()), -1.0f) << "rolls back";
        }
        // Ground is looked up by name, so the old one has to go before the next case makes
        // another.
        engine->Destroy(&car.body->gameObject());
        engine->Destroy(engine->Find("Ground"));
        StepFrame(kStep);
    }
}

TEST_F(PhysicsWheels, MotorTorqueAcceleratesTheCarAsItsMassAndWheelsAllow) {
    Ground();
    Car car = MakeCar(Vec3(0, 0.1f, 0));
    Steps(50);
    car.Motor(300.0f);
    Steps(100);
    // Two wheels push with 2 * 300 / 0.35 = 1714 N; over 1240 kg that is 1.38 m/s^2, or 2.76 m/s
    // after 100 steps.
    const float expected = 2.0f * 300.0f / kRadius / DriveMass(1200.0f) * 2.0f;  // over 2 s
    EXPECT_NEAR(car.speed(), expected, 0.08f * expected);
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.01f) << "straight ahead";
    for (WheelCollider* w : car.wheels) {
        // Turns per minute to radians per second, times the radius: the speed of the tread, which
        // equals the car's when nothing slips.
        const float rim = w->rpm() * 2.0f * math::kPi / 60.0f * kRadius;
        EXPECT_NEAR(rim, car.speed(), 0.05f * car.speed()) << "the tyres roll, not spin";
    }
}

TEST_F(PhysicsWheels, BrakeTorqueStopsTheCarWithinItsDistanceAndHoldsIt) {
    Ground();
    Car car = MakeCar(Vec3(0, 0.1f, 0));
    Steps(50);
    car.Motor(800.0f);
    while (car.speed() < 10.0f)
        Steps(1);
    car.Motor(0.0f);
    car.Brake(400.0f);  // below locking, with the weight moving forward
    const float v0 = car.speed();
    const float start = car.body->transform().position().z;
    int steps = 0, fastSteps = 0;
    float fast = 0.0f, slow = 0.0f;
    // Bounded at 500 steps, or 10 s, so the loop ends even if the car never stops.
    while (car.speed() > 0.01f && steps < 500) {
        Steps(1);
        ++steps;
        // The steady part, once the nose has dipped and before the last crawl.
        if (car.speed() < 8.0f && car.speed() > 2.0f) {
            // Keeps the first and last speed inside the window. N samples span N - 1 steps, hence
            // fastSteps - 1 in the divisor below.
            if (fastSteps++ == 0)
                fast = car.speed();
            slow = car.speed();
        }
    }
    // 4 * 400 / 0.35 = 4571 N over 1240 kg is 3.69 m/s^2. From 10 m/s that gives 100 / 7.37 = 13.6
    // m of stopping distance.
    const float deceleration = 4.0f * 400.0f / kRadius / DriveMass(1200.0f);
    EXPECT_NEAR((fast - slow) / (float(fastSteps - 1) * 0.02f), deceleration, 0.03f * deceleration);
    const float distance = car.body->transform().position().z - start;
    EXPECT_NEAR(distance, v0 * v0 / (2.0f * deceleration), 0.05f * distance);
    const Vec3 stopped = car.body->transform().position();
    Steps(100);
    EXPECT_LT(glm::length(car.body->transform().position() - stopped), 0.01f);
}

TEST_F(PhysicsWheels, SteeringDrivesACircleOfTheBicycleRadius) {
    for (float steer : {12.0f, 20.0f}) {
        SCOPED_TRACE("steer " + std::to_string(steer));
        Ground();
        Car car = MakeCar(Vec3(0, 0.1f, 0));
        car.Steer(steer);
        car.driver->step = [&car] {
            // Holds about 4 m/s: 400 of torque per m/s missing, up to 600, so it is full until 2.5
            // m/s. It never goes negative; above 4 m/s the car just coasts.
            car.Motor(std::clamp((4.0f - car.speed()) * 400.0f, 0.0f, 600.0f));
        };
        // Five seconds to gain speed and settle into the turn, so that the run-up does not spoil
        // the fit.
        Steps(250);
        // Least-squares circle through the rear axle's track (x^2 + z^2 + Dx + Ez + F = 0).
        double s[3][4] = {};
        for (int i = 0; i < 500; ++i) {
            Steps(1);
            const Vec3 p = car.RearAxle();
            const double row[3] = {p.x, p.z, 1.0};
            const double rhs = -(double(p.x) * p.x + double(p.z) * p.z);
            // Adds this point to the normal equations: the first three columns gather the products
            // of the row with itself, the fourth those with the right-hand side.
            for (int r = 0; r < 3; ++r) {
                for (int k = 0; k < 3; ++k)
                    s[r][k] += row[r] * row[k];
                s[r][3] += row[r] * rhs;
            }
        }
        for (int col = 0; col < 3; ++col)  // Gauss-Jordan on the 3x3 normal equations
            for (int r = 0; r < 3; ++r)
                if (r != col) {
                    const double f = s[r][col] / s[col][col];
                    for (int k = 0; k < 4; ++k)
                        s[r][k] -= f * s[col][k];
                }
        // Each column is now cleared outside the diagonal, so a division gives D, E and F. The
        // centre is at (-D/2, -E/2), and the radius follows from D^2/4 + E^2/4 - F.
        const double d = s[0][3] / s[0][0], e = s[1][3] / s[1][1], f = s[2][3] / s[2][2];
        const double radius = std::sqrt(d * d / 4 + e * e / 4 - f);
        // In the bicycle model the rear axle's circle has radius wheelbase / tan(steer), which is
        // why that axle is tracked: 11.8 m at 12 degrees, 6.9 m at 20.
        const double expected = kWheelbase / std::tan(steer * math::kDeg2Rad);
        EXPECT_NEAR(radius, expected, 0.06 * expected);
        EXPECT_NEAR(car.speed(), 4.0f, 0.3f);
        // The driver's callback refers to this loop's car, so the object carrying it is destroyed
        // before that variable goes out of scope.
        engine->Destroy(&car.body->gameObject());
        engine->Destroy(engine->Find("Ground"));
        StepFrame(kStep);
    }
}

}  // namespace
}  // namespace engine
