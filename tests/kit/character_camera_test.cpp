#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/TouchPad.h"
#include "engine/ui/UiFactory.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"
#include "tests/support/EngineFixture.h"

#include <cmath>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;

class CharacterCameraTest : public engine::testing::EngineFixture {
  protected:
    CharacterCameraTest() {
        GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        GameObject* player = Create("Player");
        character = player->AddComponent<ThirdPersonController>();
        GameObject* rigObject = Create("TpsCamera");
        rig = rigObject->AddComponent<ThirdPersonCamera>();
        rig->target = &player->transform();
        character->cameraTransform = &rigObject->transform();
        Steps(10);
    }

    void Steps(int count) { StepFrames(count, kStep); }
    Vec3 CameraPosition() const { return rig->transform().position(); }
    // Where the rig should be for a heading and pitch at a distance.
    Vec3 Expected(float yaw, float pitch, float distance) const {
        return rig->lookPoint() - math::Forward(math::Euler(pitch, yaw, 0)) * distance;
    }
    void ExpectLooksAtTheCharacter() const {
        const Vec3 toPivot = math::Normalized(rig->lookPoint() - CameraPosition());
        EXPECT_NEAR(glm::dot(rig->transform().forward(), toPivot), 1.0f, 1e-4f);
    }
    // A drag of the mouse by `pixels` over one frame.
    void Drag(Vec2 pixels, bool held = true) {
        const Vec2 from(960, 540);
        SetPointer(from, held);
        Steps(1);
        SetPointer(from + pixels, held);
        Steps(1);
        SetPointer(from + pixels, false);
        Steps(1);
    }

    ThirdPersonController* character = nullptr;
    ThirdPersonCamera* rig = nullptr;
};

TEST_F(CharacterCameraTest, StaysBehindTheWalkingCharacterAtItsDistance) {
    EXPECT_LT(math::Distance(CameraPosition(), Expected(0, rig->startPitch, rig->distance)), 1e-3f);
    ExpectLooksAtTheCharacter();

    SetAxis("Vertical", 1.0f);
    Steps(60);
    EXPECT_GT(character->transform().position().z, 2.0f);
    EXPECT_LT(math::Distance(CameraPosition(), Expected(0, rig->startPitch, rig->distance)), 1e-3f);
    EXPECT_LT(CameraPosition().z, character->transform().position().z - 3.0f);
    ExpectLooksAtTheCharacter();

    // Placed from outside (a spawn point): the new heading becomes the orbit.
    rig->transform().SetRotation(math::Euler(0, 90, 0));
    Steps(1);
    EXPECT_NEAR(rig->yaw(), 90.0f, 0.01f);
    EXPECT_LT(math::Distance(CameraPosition(), Expected(90, 0, rig->distance)), 1e-3f);

    // Hidden during a ride and shown again: back behind the character, whichever way it
    // faces now.
    SetAxis("Vertical", 0.0f);
    Steps(15);  // stopped
    rig->gameObject().SetActive(false);
    character->body()->SetRotation(math::Euler(0, 180, 0));
    Steps(2);
    rig->gameObject().SetActive(true);
    Steps(1);
    EXPECT_NEAR(rig->yaw(), 180.0f, 0.01f);
    EXPECT_NEAR(rig->pitch(), rig->startPitch, 0.01f);
}

TEST_F(CharacterCameraTest, DragsOrbitItAroundTheCharacter) {
    Drag(Vec2(100, 0));  // 100 px = 10 units of "Mouse X"
    EXPECT_NEAR(rig->yaw(), 10.0f * rig->orbitSpeed, 0.01f);
    EXPECT_NEAR(math::Distance(CameraPosition(), rig->lookPoint()), rig->distance, 1e-3f);
    EXPECT_LT(math::Distance(CameraPosition(), Expected(rig->yaw(), rig->pitch(), rig->distance)),
              1e-3f);
    ExpectLooksAtTheCharacter();

    // The mouse moving with no button down is not a drag.
    Drag(Vec2(100, 0), false);
    EXPECT_NEAR(rig->yaw(), 10.0f * rig->orbitSpeed, 0.01f);

    // Dragging down tilts the view down, up to the limit.
    Drag(Vec2(0, -2000));
    EXPECT_EQ(rig->pitch(), rig->maxPitch);
    Drag(Vec2(0, 4000));
    EXPECT_EQ(rig->pitch(), rig->minPitch);

    // Walking straight ahead now goes the way the camera looks.
    SetAxis("Vertical", 1.0f);
    const Vec3 from = character->transform().position();
    Steps(40);
    const Vec3 moved = math::Normalized(character->transform().position() - from);
    const float yaw = rig->yaw() * math::kDeg2Rad;
    EXPECT_NEAR(glm::dot(moved, Vec3(std::sin(yaw), 0, std::cos(yaw))), 1.0f, 1e-3f);
}

TEST_F(CharacterCameraTest, WithATouchPadOnlyItsDragsOrTheLookButtonOrbit) {
    GameObject* canvas = engine::CreateCanvas(*engine, "Canvas");
    // The right half of the screen.
    engine::Image* area =
        engine::CreateImage(canvas->transform(), "Orbit", Vec2(480, 0), Vec2(960, 1080));
    rig->touchPad = area->gameObject().AddComponent<engine::TouchPad>();

    auto drag = [&](Vec2 from, Vec2 to) {
        engine->input().SetTouch(0, from, true);
        Steps(1);
        engine->input().SetTouch(0, from + (to - from) * 0.5f, true);
        Steps(1);
        engine->input().SetTouch(0, to, true);
        Steps(1);
        engine->input().SetTouch(0, to, false);
        Steps(1);
    };
    drag(Vec2(300, 500), Vec2(500, 500));  // on the left half, where the stick would be
    EXPECT_NEAR(rig->yaw(), 0.0f, 0.01f);
    drag(Vec2(1300, 500), Vec2(1500, 500));
    EXPECT_GT(rig->yaw(), 10.0f);
    EXPECT_LE(rig->yaw(), 200.0f * engine::Input::kMouseAxisScale * rig->orbitSpeed + 0.01f);

    // The mouse's look button turns the view anywhere, with no finger down, even over the
    // stick's half; let go, moving the mouse does nothing.
    const float before = rig->yaw();
    SetKey("Mouse1", true);
    engine->input().SetPointer(Vec2(300, 500), false);
    Steps(1);
    engine->input().SetPointer(Vec2(400, 500), false);
    Steps(1);
    EXPECT_NEAR(rig->yaw(), before + 100.0f * engine::Input::kMouseAxisScale * rig->orbitSpeed,
                0.01f);
    SetKey("Mouse1", false);
    Steps(1);
    engine->input().SetPointer(Vec2(600, 500), false);
    Steps(1);
    EXPECT_NEAR(rig->yaw(), before + 100.0f * engine::Input::kMouseAxisScale * rig->orbitSpeed,
                0.01f);
}

TEST_F(CharacterCameraTest, AWallBehindPullsItInAndItEasesBackOut) {
    // A wall whose near face is 1.75 m behind the character.
    GameObject* wall = Create("Wall");
    wall->transform().SetPosition(Vec3(0, 3, -2));
    wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(20, 6, 0.5f));
    Steps(1);
    // The swept sphere stops with its surface on the wall's face.
    const float toWall = (1.75f - rig->wallPadding) / std::cos(rig->startPitch * math::kDeg2Rad);
    EXPECT_NEAR(rig->currentDistance(), toWall, 1e-3f);
    EXPECT_GT(CameraPosition().z, -1.75f);  // on the character's side of the wall
    ExpectLooksAtTheCharacter();

    wall->SetActive(false);
    Steps(1);
    EXPECT_GT(rig->currentDistance(), toWall);
    EXPECT_LT(rig->currentDistance(), rig->distance);
    Steps(30);
    EXPECT_NEAR(rig->currentDistance(), rig->distance, 1e-4f);
}

}  // namespace
}  // namespace kit
