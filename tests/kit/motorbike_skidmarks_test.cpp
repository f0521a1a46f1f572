#include "engine/graphics/LineRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/motorbike/SkidMarks.h"
#include "tests/support/EngineFixture.h"

#include <array>
#include <string>

namespace kit {
namespace {

using engine::Vec3;
constexpr double kStep = 0.02;

// A small four-wheeled cart on flat ground; its rear-left wheel lays skid marks.
class MotorbikeSkidMarks : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));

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

    engine::GameObject* cart = nullptr;
    engine::Rigidbody* body = nullptr;
    std::array<engine::WheelCollider*, 4> wheels{};
    SkidMarks* skids = nullptr;
};

TEST_F(MotorbikeSkidMarks, ALockedWheelLaysAStripOnTheRoadAndARollingOneDoesNot) {
    RollAndLock();
    EXPECT_TRUE(skids->marks().empty()) << "gentle driving leaves no marks";
    const float lockedAt = cart->transform().position().z;
    Steps(100);
    ASSERT_LT(body->velocity().z, 0.05f);
    EXPECT_FALSE(skids->skidding());

    const auto marks = skids->marks();
    ASSERT_EQ(marks.size(), 1u);
    const std::vector<Vec3> points = marks[0]->WorldPositions();
    ASSERT_GE(points.size(), 5u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].y, 0.02f, 0.01f) << "on the road, point " << i;
        EXPECT_NEAR(points[i].x, wheels[2]->transform().position().x, 0.05f);
        if (i > 0) {
            EXPECT_GT(points[i].z, points[i - 1].z) << "along the slide";
            EXPECT_GE(points[i].z - points[i - 1].z, skids->minSpacing - 1e-4f);
        }
    }
    EXPECT_GT(points.back().z - points.front().z, 1.0f);
    EXPECT_LT(points.front().z, lockedAt + 0.5f);

    // The strip stays where it was laid while the cart drives away, and the next skid is a
    // new strip.
    RollAndLock();
    EXPECT_EQ(marks[0]->WorldPositions(), points);
    Steps(100);
    EXPECT_EQ(skids->marks().size(), 2u);
}

TEST_F(MotorbikeSkidMarks, DisabledItLaysNothingAndItsStripsGoWithIt) {
    skids->SetEnabled(false);
    RollAndLock();
    Steps(100);
    EXPECT_TRUE(skids->marks().empty());

    skids->SetEnabled(true);
    RollAndLock();
    Steps(100);
    const auto marks = skids->marks();
    ASSERT_EQ(marks.size(), 1u);
    engine::Ref<engine::GameObject> strip = &marks[0]->gameObject();
    engine->Destroy(cart);
    StepFrame(kStep);
    EXPECT_FALSE(strip);
}

}  // namespace
}  // namespace kit
