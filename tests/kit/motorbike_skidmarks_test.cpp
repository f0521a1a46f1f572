#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarFactory.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/motorbike/SkidMarks.h"
#include "tests/support/EngineFixture.h"

#include <array>
#include <string>

namespace kit {
namespace {

using engine::Vec3;
constexpr double kStep = 0.02;

// A small four-wheeled cart on flat ground; its rear-left wheel lays skid marks on the scene's
// strip, the one the cars use.
class MotorbikeSkidMarks : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        strip = CreateSkidMarks(*engine)->GetComponent<CarSkidMarks>();

        cart = Create("Cart");
        cart->transform().SetPosition(Vec3(0, 0.1f, 0));
        body = cart->AddComponent<engine::Rigidbody>();
        body->SetMass(300.0f);
        engine::GameObject* hull = Create("Hull", &cart->transform());
        hull->transform().SetLocalPosition(Vec3(0, 0.7f, 0));
        hull->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.2f, 0.4f, 2.0f));
        const Vec3 mounts[4] = {
            {-0.5f, 0.35f, 0.8f}, {0.5f, 0.35f, 0.8f}, {-0.5f, 0.35f, -0.8f}, {0.5f, 0.35f, -0.8f}};
        for (size_t i = 0; i < 4; ++i) {
            engine::GameObject* node = Create("Wheel" + std::to_string(i), &cart->transform());
            node->transform().SetLocalPosition(mounts[i]);
            wheels[i] = node->AddComponent<engine::WheelCollider>();
            wheels[i]->SetRadius(0.3f);
            wheels[i]->SetSuspensionDistance(0.2f);
            wheels[i]->SetSuspensionSpring(engine::JointSpring{20000.0f, 2000.0f, 0.5f});
        }
        skids = wheels[2]->gameObject().AddComponent<SkidMarks>();
        Steps(50);  // settle on the springs
    }
    void Steps(int count) { StepFrames(count, kStep); }
    void Drive(float motor, float brake) {
        for (size_t i = 0; i < 4; ++i) {
            wheels[i]->SetMotorTorque(i >= 2 ? motor : 0.0f);
            wheels[i]->SetBrakeTorque(brake);
        }
    }
    // Rolls up to about 6 m/s gently, then locks the wheels until the cart stops.
    void RollAndLock() {
        Drive(150.0f, 0.0f);
        while (body->velocity().z < 6.0f)
            Steps(1);
        Drive(0.0f, 20000.0f);
    }

    CarSkidMarks* strip = nullptr;
    engine::GameObject* cart = nullptr;
    engine::Rigidbody* body = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};
    SkidMarks* skids = nullptr;
};

TEST_F(MotorbikeSkidMarks, ALockedWheelLaysItsTrailOnTheScenesStripAndARollingOneDoesNot) {
    RollAndLock();
    EXPECT_EQ(strip->markCount(), 0) << "gentle driving leaves no marks";
    const float lockedAt = cart->transform().position().z;
    Steps(100);
    ASSERT_LT(body->velocity().z, 0.05f);
    EXPECT_FALSE(skids->skidding());
    EXPECT_EQ(skids->lastMark(), -1);  // the trail ended with the slide
    const int laid = strip->markCount();
    ASSERT_GE(laid, 5);
    // On the road under the wheel, along the slide.
    const engine::Bounds area = strip->mesh().bounds();
    EXPECT_NEAR(area.max().y, 0.02f, 0.01f);
    EXPECT_NEAR(area.center.x, wheels[2]->transform().position().x, 0.2f);
    EXPECT_GT(area.size().z, 1.0f);
    EXPECT_LT(area.min().z, lockedAt + 0.5f);

    // The next skid adds to the same strip.
    RollAndLock();
    Steps(100);
    EXPECT_GT(strip->markCount(), laid);
}

TEST_F(MotorbikeSkidMarks, DisabledOrWithoutAStripItLaysNothing) {
    skids->SetEnabled(false);
    RollAndLock();
    Steps(100);
    EXPECT_EQ(strip->markCount(), 0);

    engine->Destroy(&strip->gameObject());
    StepFrame(kStep);
    skids->SetEnabled(true);
    RollAndLock();
    Steps(100);  // slides with nowhere to lay its marks
    EXPECT_FALSE(skids->skidding());
}

}  // namespace
}  // namespace kit
