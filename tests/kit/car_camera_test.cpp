#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraConfig.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/driving/PlayerDriver.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

class CarCameraRig : public engine::testing::EngineFixture {
  protected:
    CarCameraRig() {
        Create("Driver")->AddComponent<PlayerDriver>();
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2000, 1, 2000));
        car = CreateCar(*engine, {}, Vec3(0, 0.05f, 0))->GetComponent<CarController>();
        car->engineStartDelay = 0.0f;
        car->StartEngine();
        rig = CreateCarCameraRig(*engine)->GetComponent<CarCamera>();
        config = car->GetComponent<CarCameraConfig>();
        config->distance = 8.0f;
        config->height = 3.0f;
        config->fieldOfView = 70.0f;
    }
    void Steps(int count) { StepFrames(count, 0.02); }

    // Where the rig sits relative to the car: metres behind it (along its heading, flat),
    // metres to its side, and metres above it.
    struct Offset {
        float behind, side, above;
    };
    Offset RigOffset() const {
        const Vec3 d = rig->transform().position() - car->transform().position();
        Vec3 forward = car->transform().forward();
        forward.y = 0.0f;
        forward = math::Normalized(forward);
        const Vec3 right = glm::cross(math::kUp, forward);
        return {-glm::dot(d, forward), glm::dot(d, right), d.y};
    }
    // How straight the rig looks at the point above the car, 1 dead on.
    float Aim() const {
        const Vec3 target = car->transform().position() + Vec3(0, rig->lookHeight, 0);
        return glm::dot(rig->transform().forward(),
                        math::Normalized(target - rig->transform().position()));
    }

    CarController* car = nullptr;
    CarCamera* rig = nullptr;
    CarCameraConfig* config = nullptr;
};

TEST_F(CarCameraRig, TheCarsSettingsPointTheRigAtItAndItFollowsBehind) {
    Steps(10);
    config->SetCameraSettings();
    EXPECT_EQ(rig->playerCar.Get(), car);
    EXPECT_EQ(rig->cam()->fieldOfView, 70.0f);
    Offset o = RigOffset();
    EXPECT_NEAR(o.behind, 8.0f, 0.01f) << "placed at once";
    EXPECT_NEAR(o.side, 0.0f, 0.01f);
    EXPECT_NEAR(o.above, 3.0f, 0.01f);

    // A hard right turn: the rig lags behind the car's heading, then catches up.
    SetAxis("Vertical", 0.6f);
    Steps(100);
    SetAxis("Horizontal", 1.0f);
    Steps(25);
    // Heading north and turning east, a lagging rig is still south of the car: on its right.
    EXPECT_GT(RigOffset().side, 0.3f) << "swings round smoothly, not rigidly";
    SetAxis("Horizontal", 0.0f);
    Steps(150);
    o = RigOffset();
    EXPECT_NEAR(o.behind, 8.0f, 0.3f);
    EXPECT_NEAR(o.side, 0.0f, 0.3f);
    EXPECT_NEAR(o.above, 3.0f, 0.3f);
    EXPECT_GT(Aim(), 0.999f);
    EXPECT_GT(car->speed(), 20.0f);

    // An effect's zoom is left alone while following.
    rig->cam()->fieldOfView = 95.0f;
    Steps(10);
    EXPECT_EQ(rig->cam()->fieldOfView, 95.0f);
}

TEST_F(CarCameraRig, ResetAndShowingTheRigPutItStraightBehindTheCar) {
    rig->SetTarget(&car->gameObject());
    Steps(20);
    const auto Teleport = [this](float yaw) {
        car->rigid()->SetPosition(car->transform().position() + Vec3(50, 0, 30));
        car->rigid()->SetRotation(math::Euler(0, yaw, 0));
        car->rigid()->SetVelocity(Vec3(0));
    };
    Teleport(90.0f);
    StepFrame(0.02);
    EXPECT_GT(std::abs(RigOffset().side), 3.0f) << "still turning round: only a reset jumps";
    rig->ResetCamera();
    Offset o = RigOffset();
    EXPECT_NEAR(o.behind, rig->distance, 0.01f);
    EXPECT_NEAR(o.side, 0.0f, 0.01f);

    // Getting in shows the rig again: it starts behind the car, wherever it was left.
    rig->gameObject().SetActive(false);
    Teleport(-45.0f);
    Steps(5);
    rig->gameObject().SetActive(true);
    o = RigOffset();
    EXPECT_NEAR(o.behind, rig->distance, 0.1f);
    EXPECT_NEAR(o.side, 0.0f, 0.1f);
    EXPECT_GT(Aim(), 0.999f);
}

TEST_F(CarCameraRig, AConfigEnabledAgainSetsTheRigOnlyWhileTheRigFollowsItsCar) {
    // The rig hands itself to the car it follows; a config switched on again (a car taken from
    // a pool) frames the rig without looking for it, and only for its own car.
    CarController* other =
        CreateCar(*engine, {}, Vec3(10, 0.05f, 0))->GetComponent<CarController>();
    rig->SetTarget(other);
    config->SetEnabled(false);
    config->SetEnabled(true);
    EXPECT_NE(rig->distance, 8.0f) << "the rig follows another car";

    rig->SetTarget(car);
    EXPECT_EQ(config->carCamera.Get(), rig);
    config->SetEnabled(false);
    config->distance = 9.5f;
    config->SetEnabled(true);
    EXPECT_EQ(rig->distance, 9.5f);
    EXPECT_EQ(rig->cam()->fieldOfView, 70.0f);
}

}  // namespace
}  // namespace kit
