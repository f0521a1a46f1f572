#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarCameraEffect.h"
#include "kit/car/CarFactory.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/TankTurret.h"
#include "kit/weapons/WeaponLauncher.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

constexpr double kDt = 0.05;

// A hull at the origin facing +Z with a turret on it, a gun pivot in the turret and a muzzle
// at the end of the barrel, the launcher on the turret.
class TankTurretTest : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        hull = Create("Hull");
        GameObject* top = Create("Turret", &hull->transform());
        top->transform().SetLocalPosition(Vec3(0.0f, 2.0f, 0.0f));
        GameObject* pivot = Create("Gun", &top->transform());
        pivot->transform().SetLocalPosition(Vec3(0.0f, 0.1f, 1.0f));
        GameObject* muzzle = Create("Muzzle", &pivot->transform());
        muzzle->transform().SetLocalPosition(Vec3(0.0f, 0.0f, 2.5f));
        launcher = top->AddComponent<WeaponLauncher>();
        launcher->muzzle = &muzzle->transform();
        launcher->rocketPrefab = engine::Prefab{"Rocket", [](GameObject& root) {
                                                    root.AddComponent<engine::Rigidbody>();
                                                    root.AddComponent<engine::SphereCollider>();
                                                    root.AddComponent<Rocket>();
                                                }};
        turret = top->AddComponent<TankTurret>();
        turret->gun = &pivot->transform();
        turret->yawSpeed = 60.0f;
        turret->pitchSpeed = 20.0f;
        turret->yawLimit = 120.0f;
        turret->minPitch = -5.0f;
        turret->maxPitch = 15.0f;
        StepFrame(kDt);
    }
    Vec3 Barrel() const { return launcher->muzzle->forward(); }

    GameObject* hull = nullptr;
    WeaponLauncher* launcher = nullptr;
    TankTurret* turret = nullptr;
};

TEST_F(TankTurretTest, TurnsTowardTheAimAtItsRatesAndSettlesOnIt) {
    // 90° to the right and 10° up from the gun.
    // Seen from the gun once the turret has turned (the gun then stands 1 m to the right).
    const Vec3 aim = turret->transform().position() +
                     Vec3(51.0f, 0.1f + 50.0f * std::tan(10.0f * math::kDeg2Rad), 0.0f);
    turret->AimAt(aim);
    StepFrame(kDt);
    EXPECT_NEAR(turret->yaw(), 60.0f * float(kDt), 1e-3f);
    EXPECT_NEAR(turret->pitch(), 20.0f * float(kDt), 1e-3f);
    StepFrames(19, kDt);
    EXPECT_NEAR(turret->yaw(), 60.0f, 0.01f) << "still turning at 60°/s";
    StepFrames(20, kDt);
    EXPECT_NEAR(turret->yaw(), 90.0f, 0.05f);
    EXPECT_NEAR(turret->pitch(), 10.0f, 0.1f);
    EXPECT_GT(glm::dot(Barrel(), math::Normalized(aim - launcher->muzzle->position())), 0.999f);
}

TEST_F(TankTurretTest, StaysWithinItsLimitsAndNeverSwingsAcrossTheBack) {
    struct Row {
        Vec3 aim;  // from the turret
        float yaw, pitch;
    };
    const Vec3 at = turret->transform().position();
    for (const Row row : {Row{Vec3(-10, 0, -10), -120.0f, -0.57f},  // behind on the left
                          Row{Vec3(10, 0, -10), 120.0f, -0.57f},    // behind on the right
                          Row{Vec3(0, 40, 20), 0.0f, 15.0f},        // steeply up
                          Row{Vec3(0, -30, 8), 0.0f, -5.0f}}) {     // down at the road
        turret->AimAt(at + row.aim);
        const engine::Vec2 settle = turret->AnglesFor(at + row.aim);
        EXPECT_NEAR(settle.x, row.yaw, 0.01f) << row.aim.x << "," << row.aim.z;
        float lastYaw = turret->yaw();
        for (int i = 0; i < 200; ++i) {
            StepFrame(kDt);
            EXPECT_LE(std::abs(turret->yaw()), 120.0f + 1e-3f);
            EXPECT_GE(turret->pitch(), -5.0f - 1e-3f);
            EXPECT_LE(turret->pitch(), 15.0f + 1e-3f);
            // Every step turns the same way, towards the limit: no wrap round the back.
            EXPECT_LE(std::abs(turret->yaw() - lastYaw), 60.0f * float(kDt) + 1e-3f);
            lastYaw = turret->yaw();
        }
        EXPECT_NEAR(turret->yaw(), row.yaw, 0.01f) << row.aim.x << "," << row.aim.z;
        if (std::abs(row.pitch) >= 5.0f) {
            EXPECT_NEAR(turret->pitch(), row.pitch, 0.01f);
        }
    }
    // A full-circle turret takes the short way round.
    turret->yawLimit = 180.0f;
    turret->AimAt(at + Vec3(0, 0, 20));
    RunFor(10.0, kDt);
    turret->AimAt(at + Vec3(-1, 0, -20));
    StepFrame(kDt);
    EXPECT_LT(turret->yaw(), 0.0f) << "the short way to a point behind on the left";
}

TEST_F(TankTurretTest, FollowsTheLaunchersCameraAndTheShotLeavesAlongTheBarrel) {
    GameObject* cameraObject = Create("Camera");
    cameraObject->transform().SetPosition(Vec3(0.0f, 4.0f, -8.0f));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().LookAt(Vec3(-60.0f, 4.0f, 30.0f));
    launcher->aimCamera = camera;
    RunFor(0.2, kDt);
    EXPECT_LT(turret->yaw(), -10.0f * float(kDt)) << "turning left after the view";
    // Fired while still turning: the rocket goes where the barrel points, not where the view.
    Rocket* rocket = launcher->Fire();
    ASSERT_NE(rocket, nullptr);
    EXPECT_GT(glm::dot(rocket->transform().forward(), Barrel()), 0.9999f);
    const Vec3 view = math::Normalized(launcher->AimPoint() - launcher->muzzle->position());
    EXPECT_LT(glm::dot(rocket->transform().forward(), view), 0.99f);

    // Switched off (out of the tank) it stays where it was left; the launcher aims by the view.
    turret->SetEnabled(false);
    const float held = turret->yaw();
    RunFor(1.0, kDt);
    EXPECT_FLOAT_EQ(turret->yaw(), held);
    RunFor(1.0, kDt);
    Rocket* second = launcher->Fire();
    ASSERT_NE(second, nullptr);
    const Vec3 now = math::Normalized(launcher->AimPoint() - launcher->muzzle->position());
    EXPECT_GT(glm::dot(second->transform().forward(), now), 0.9999f);
}

class CarCameraEffectTest : public engine::testing::EngineFixture {};

TEST_F(CarCameraEffectTest, TremblesOnlyWhileOnAndComesBackToRest) {
    GameObject* rig = CreateCarCameraRig(*engine);
    auto* effect = rig->GetComponentInChildren<CarCameraEffect>(true);
    ASSERT_NE(effect, nullptr) << "every car camera rig carries one";
    engine::Transform& view = effect->transform();
    EXPECT_FALSE(effect->enabled());
    StepFrames(10);
    EXPECT_EQ(view.localPosition(), Vec3(0.0f));

    effect->SetEnabled(true);
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        StepFrame();
        widest = std::max(widest, glm::length(view.localPosition()));
    }
    // Standing still (no car followed): the idle tremble, no more.
    EXPECT_GT(widest, 0.5f * effect->idleAmplitude);
    EXPECT_LE(widest, effect->idleAmplitude * 1.1f);
    effect->SetEnabled(false);
    EXPECT_EQ(view.localPosition(), Vec3(0.0f));
    EXPECT_EQ(view.localRotation(), math::Identity());
}

}  // namespace
}  // namespace kit
