/*
 * Checks the helicopter camera through one target's life: none, newly set, moving, and cleared.
 * Expected positions come from Behind, which reads the helicopter's transform and the camera's own
 * height and distance at each call, so changed defaults do not break the test.
 */
#include "engine/graphics/Camera.h"
#include "kit/helicopter/HeliCamera.h"
#include "tests/support/EngineFixture.h"

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

class HelicopterCamera : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        heli = Create("Heli");
        heli->transform().SetPositionAndRotation(Vec3(50, 20, -10), math::Euler(0, 90, 0));
        rig = Create("HeliCamera");
        Create("Camera", &rig->transform())->AddComponent<engine::Camera>();
        camera = rig->AddComponent<HeliCamera>();
    }
    // Where the rig should hang behind the helicopter's heading.
    Vec3 Behind() const {
        const engine::Transform& t = heli->transform();
        // Dropping y keeps only the heading, so pitch cannot alter the distance. At yaw 90 forward
        // is +X, which puts the rig at x = 50 - distance, y = 20 + height, z = -10.
        Vec3 back = -t.forward();
        back.y = 0.0f;
        return t.position() + math::kUp * camera->height +
               math::Normalized(back) * camera->distance;
    }
    engine::GameObject* heli = nullptr;
    engine::GameObject* rig = nullptr;
    HeliCamera* camera = nullptr;
};

TEST_F(HelicopterCamera, FollowsBehindItsTargetAndStaysPutWithoutOne) {
    ASSERT_TRUE(camera->cam) << "the rig's camera is found in its children";
    const Vec3 parked = rig->transform().position();
    StepFrames(10);
    EXPECT_EQ(rig->transform().position(), parked) << "no Target: nothing to follow";

    camera->Target = &heli->transform();
    StepFrame();
    EXPECT_LT(math::Distance(rig->transform().position(), Behind()), 1e-3f)
        << "a new target is taken up at once";

    // The helicopter flies on and turns; the rig catches up behind its new heading.
    heli->transform().SetPositionAndRotation(Vec3(80, 30, 5), math::Euler(0, -45, 0));
    StepFrames(300);
    EXPECT_LT(math::Distance(rig->transform().position(), Behind()), 0.05f);
    const Vec3 look = heli->transform().position() + math::kUp * camera->lookHeight;
    // A dot product above 0.9999 means the view is within about 0.8 degrees of the look point.
    EXPECT_GT(
        glm::dot(rig->transform().forward(), math::Normalized(look - rig->transform().position())),
        0.9999f);

    camera->Target = nullptr;  // the player left the helicopter
    const Vec3 left = rig->transform().position();
    // The helicopter moves far away, so a rig still following it would show a clear change.
    heli->transform().SetPosition(Vec3(0, 0, 0));
    StepFrames(10);
    EXPECT_EQ(rig->transform().position(), left);
}

}  // namespace
}  // namespace kit
