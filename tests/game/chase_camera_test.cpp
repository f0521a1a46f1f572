/*
 * Drives a CameraMove rig in fixed steps of 0.02 s and compares what it does with worked figures.
 * The fixture wires a target, a camera and a switched-off fade image, then steps once, so a test
 * begins with the chase already in place. Tests move the target, put up walls or change the view
 * mode, step, and read back the transform, lens and fade. The chase follows by itself, while the
 * free view is worked through cameraFree(), called by the test or kept going by a CameraMoveView
 * on the same object.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraMove.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;  // one physics step a frame
constexpr int kObstructingLayer = 9;

// A target at the origin facing +Z, and a chase camera 9 m behind it on the scene's values.
class ChaseCameraTest : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        // The free view draws its vantage point at random; a fixed seed makes the draws
        // repeatable.
        engine::Random::InitState(7);
        target = Create("Target");
        GameObject* rig = Create("ChaseCamera");
        view = rig->AddComponent<engine::Camera>();
        chase = rig->AddComponent<CameraMove>();
        chase->target = &target->transform();
        chase->distance = 9.0f;
        GameObject* fade = Create("Fade");
        chase->fadeTexture = fade->AddComponent<engine::Image>();
        fade->SetActive(false);
        // Lets the rig place itself. Without this step Back() and Reach() would measure from
        // wherever a new object stands.
        StepFrame(kStep);
    }

    // A wall across the way back, its near face `behind` metres behind the aim point along the
    // chase's direction.
    GameObject* Wall(float behind, int layer = kObstructingLayer) {
        GameObject* wall = Create("Wall");
        wall->SetLayer(layer);
        const Vec3 back = Back();
        // The box is 1 m thick and placed by its centre, hence the extra half metre: with `behind`
        // at 2 the centre lies 2.5 m back and the near face 2 m back.
        wall->transform().SetPosition(chase->targetPosition() + back * (behind + 0.5f));
        // Turns the thin side of the box along the chase direction, so its face is square to the
        // camera's path.
        wall->transform().SetRotation(math::LookRotation(back));
        wall->AddComponent<engine::BoxCollider>()->SetSize(Vec3(20.0f, 20.0f, 1.0f));
        return wall;
    }
    // Runs from the aim point towards the camera, so it also serves while the camera is pulled in.
    // The two points must not coincide, or there is no direction to normalise.
    Vec3 Back() const {
        return math::Normalized(chase->transform().position() - chase->targetPosition());
    }
    // Measured between the actual positions, as a check on what currentDistance() reports.
    float Reach() const {
        return glm::length(chase->transform().position() - chase->targetPosition());
    }

    GameObject* target = nullptr;
    engine::Camera* view = nullptr;
    CameraMove* chase = nullptr;
};

TEST_F(ChaseCameraTest, SitsBehindAndAboveAtItsDistanceAndElevation) {
    EXPECT_FLOAT_EQ(view->nearClipPlane, 0.65f);
    const Vec3 aim = chase->targetPosition();
    EXPECT_NEAR(aim.y, 3.0f, 1e-4f);
    const Vec3 at = chase->transform().position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    // The unit direction (0, sin 19°, -1) normalised, nine metres along it.
    const Vec3 back = math::Normalized(Vec3(0.0f, std::sin(19.0f * math::kDeg2Rad), -1.0f));
    // sin 19° is about 0.326, so the unit direction is about (0, 0.310, -0.951) and the camera
    // stands near (0, 5.79, -8.56).
    EXPECT_NEAR(at.z, back.z * 9.0f, 1e-3f);
    EXPECT_NEAR(at.y, 3.0f + back.y * 9.0f, 1e-3f);
    EXPECT_GT(glm::dot(chase->transform().forward(), math::Normalized(aim - at)), 0.9999f);
}

TEST_F(ChaseCameraTest, PullsInFrontOfAWallAtOnceAndEasesBackOutAtTwoAndAHalfMetresASecond) {
    GameObject* wall = Wall(2.0f);
    StepFrame(kStep);
    // In front of the wall in one step: the sphere of 0.6 m stops short of its face.
    const float in = chase->currentDistance();
    EXPECT_NEAR(in, 2.0f - CameraMove::kRadiusCam, 0.05f);
    EXPECT_NEAR(Reach(), in, 1e-3f);
    StepFrames(10, kStep);
    EXPECT_NEAR(chase->currentDistance(), in, 1e-4f) << "it stays in while the wall stands";

    wall->SetActive(false);
    StepFrame(kStep);
    float last = chase->currentDistance();
    // One step of easing is 2.5 * 0.02 = 0.05 m.
    EXPECT_NEAR(last, in + 2.5f * kStep, 1e-4f);
    // Starts at one because the first step outwards has already been taken above.
    int steps = 1;
    while (chase->currentDistance() < 9.0f && steps < 1000) {
        StepFrame(kStep);
        ++steps;
        // The last step may be shorter than 0.05 m, since the distance must land on 9 without
        // passing it.
        EXPECT_NEAR(chase->currentDistance() - last,
                    std::min<float>(2.5f * float(kStep), 9.0f - last), 1e-4f);
        last = chase->currentDistance();
    }
    EXPECT_FLOAT_EQ(chase->currentDistance(), 9.0f);
    // From 1.4 m there are 7.6 m to regain, about 152 steps or 3.04 s; one step of slack covers
    // the shortened last one.
    EXPECT_NEAR(float(steps) * float(kStep), (9.0f - in) / 2.5f, float(kStep) + 1e-4f);
}

TEST_F(ChaseCameraTest, AWallWhileOutEasesOnlyAsFarAsTheWallAndOnlyTheSceneLayersCount) {
    // A wall on a layer the chase does not mind leaves it where it is.
    GameObject* glass = Wall(3.0f, 0);
    StepFrame(kStep);
    EXPECT_FLOAT_EQ(chase->currentDistance(), 9.0f);
    glass->SetActive(false);
    // Pulled in to 2 m, then a wall at 4 m: the camera eases out and stops in front of it.
    GameObject* near = Wall(2.0f);
    StepFrame(kStep);
    // The nearer wall has to go first, or it would go on holding the camera at 1.4 m.
    near->SetActive(false);
    Wall(4.0f);
    // Three seconds would allow 7.5 m of easing, far more than the 2 m needed to reach 3.4 m, so
    // it is the wall that stops the camera and not the time.
    RunFor(3.0, kStep);
    EXPECT_NEAR(chase->currentDistance(), 4.0f - CameraMove::kRadiusCam, 0.05f);
}

TEST_F(ChaseCameraTest, TurnsAndRisesAfterTheTargetByItsStepFactors) {
    target->transform().SetRotation(math::Euler(0.0f, 90.0f, 0.0f));
    target->transform().SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    const float heightBefore = chase->currentHeight;
    StepFrame(kStep);
    // The heading closes 13% of the gap a step, the height 10%.
    EXPECT_NEAR(chase->currentRotationAngle(), 90.0f * 0.13f, 1e-3f);
    // The height aimed for is the target's 5 m, the aim point's 3 m above it and the rise of the 9
    // m arm, about 2.79 m: 10.79 m in all.
    const float wantedHeight =
        5.0f + 3.0f + 9.0f * math::Normalized(Vec3(0, std::sin(19.0f * math::kDeg2Rad), -1)).y;
    EXPECT_NEAR(chase->currentHeight, heightBefore + (wantedHeight - heightBefore) * 0.1f, 0.02f);
    RunFor(3.0, kStep);
    EXPECT_NEAR(chase->currentRotationAngle(), 90.0f, 0.01f);
    EXPECT_LT(chase->transform().position().x, -8.0f) << "behind a target facing +X";

    // With DynamicCam off the heading must be there within two steps; easing by 13% would still
    // leave 90 * 0.87 * 0.87, about 68 degrees. DeltaAngle makes 180 and -180 count as the same
    // heading.
    chase->DynamicCam = false;
    target->transform().SetRotation(math::Euler(0.0f, 180.0f, 0.0f));
    StepFrame(kStep);
    StepFrame(kStep);
    EXPECT_NEAR(std::abs(math::DeltaAngle(chase->currentRotationAngle(), 180.0f)), 0.0f, 1e-3f);
}

TEST_F(ChaseCameraTest, TheViewOffsetSpringsBackAndSettlesOnlyWhenEveryAxisIsWithinATenth) {
    chase->setRotate(5.0f, 40.0f, 0.0f);
    EXPECT_TRUE(chase->isRotation);
    StepFrame(kStep);
    EXPECT_LT(chase->rotateView.y, 40.0f);
    // That limit is 1.6 degrees in a step of 0.02 s.
    EXPECT_LE(40.0f - chase->rotateView.y, 80.0f * float(kStep) + 1e-3f) << "at most 80°/s";
    int steps = 0;
    bool settled = false;  // every axis within a tenth at the end of the last step
    while (chase->isRotation && steps < 1000) {
        // `settled` describes the offset left by the previous step. If it was (0.05, 0.08, 0),
        // that step's successor must have ended the loop; if it was (0.05, 0.3, 0), the spring
        // must still be running. The check after the loop rules out stopping too early.
        EXPECT_FALSE(settled) << "a settled offset is put to zero on the next step";
        const Vec3 v = chase->rotateView;
        settled = std::abs(v.x) <= 0.1f && std::abs(v.y) <= 0.1f && std::abs(v.z) <= 0.1f;
        StepFrame(kStep);
        ++steps;
    }
    EXPECT_TRUE(settled);
    EXPECT_FALSE(chase->isRotation);
    EXPECT_EQ(chase->rotateView, Vec3(0.0f));

    // Without spring-back the offset holds; the chase pitch is never below minAngle.
    chase->setResetView(false);
    chase->setRotate(-40.0f, 10.0f, 0.0f);
    // The limit acts inside setRotate, before any step: -40 is cut to -22, while the 10 about the
    // other axis passes unchanged.
    EXPECT_FLOAT_EQ(chase->rotateView.x, -22.0f);
    RunFor(2.0, kStep);
    EXPECT_EQ(chase->rotateView, Vec3(-22.0f, 10.0f, 0.0f));
}

TEST_F(ChaseCameraTest, InteriorAndFreeViewsComeAndGoOnlyThroughTheirOperations) {
    // Interior: the chase stops placing the camera; the clip plane is the cockpit's.
    chase->ChangeAngleCam(1);
    EXPECT_EQ(chase->ModeAngle(), 1);
    EXPECT_FLOAT_EQ(view->nearClipPlane, 0.1f);
    EXPECT_FLOAT_EQ(view->fieldOfView, 60.0f);
    const Vec3 at = chase->transform().position();
    target->transform().SetPosition(Vec3(30.0f, 0.0f, 0.0f));
    RunFor(1.0, kStep);
    // Compared exactly, because even a slight pull towards the target 30 m away would show.
    EXPECT_EQ(chase->transform().position(), at) << "the chase ran in the interior view";
    EXPECT_EQ(chase->ModeAngle(), 1) << "a view left by itself";

    // Free: a vantage point near the target, within the ranges the draw allows.
    chase->ChangeAngleCam(2);
    EXPECT_EQ(chase->ModeAngle(), 2);
    EXPECT_FLOAT_EQ(view->nearClipPlane, 0.65f);
    const Vec3 offset = chase->cameraFreePos() - target->transform().position();
    EXPECT_GE(offset.y, 5.0f);
    EXPECT_LE(offset.y, 9.0f);
    // Only the size is bounded on x and z, so the vantage point may fall on either side of the
    // target.
    EXPECT_GE(std::abs(offset.z), 5.0f);
    EXPECT_LE(std::abs(offset.z), 14.0f);
    EXPECT_GE(std::abs(offset.x), 5.0f);
    EXPECT_LE(std::abs(offset.x), 14.0f);
    RunFor(1.0, kStep);
    EXPECT_EQ(chase->ModeAngle(), 2);
    // This rig has no CameraMoveView, so the test makes the call that puts the camera on its
    // vantage point.
    chase->cameraFree();
    EXPECT_EQ(chase->transform().position(), chase->cameraFreePos());

    // An unknown mode changes only the mode.
    view->fieldOfView = 45.0f;
    chase->ChangeAngleCam(7);
    EXPECT_EQ(chase->ModeAngle(), 7);
    EXPECT_FLOAT_EQ(view->fieldOfView, 45.0f);

    // Back to the chase: it follows again.
    chase->ChangeAngleCam(0);
    RunFor(3.0, kStep);
    EXPECT_NEAR(chase->transform().position().x, 30.0f, 0.01f);
}

TEST_F(ChaseCameraTest, TheFreeViewZoomsWithTheGroundDistanceAndMovesOnBeyond260) {
    chase->ChangeAngleCam(2);
    struct Row {
        float groundDistance;
        float fieldOfView;
    };
    for (const Row row :
         {Row{0.0f, 60.0f}, Row{90.0f, 34.0f}, Row{180.0f, 8.0f}, Row{250.0f, 8.0f}}) {
        // The camera stands where the free view puts it; the target walks away along x.
        target->transform().SetPosition(Vec3(0.0f));
        chase->ChangeAngleCam(2);
        chase->cameraFree();
        target->transform().SetPosition(chase->transform().position() +
                                        Vec3(row.groundDistance, 0, 0));
        chase->cameraFree();
        EXPECT_NEAR(view->fieldOfView, row.fieldOfView, 1e-3f) << row.groundDistance;
    }
    // The 270 m is the sum of 200 along x and 70 along z; the straight line is only about 212 m,
    // which would not pass 260.
    target->transform().SetPosition(chase->transform().position() + Vec3(200.0f, 0, 70.0f));
    const Vec3 old = chase->cameraFreePos();
    chase->cameraFree();
    EXPECT_NE(chase->cameraFreePos(), old) << "left 270 m behind, it moves on";
    EXPECT_LT(glm::length(chase->cameraFreePos() - target->transform().position()), 20.0f);
}

TEST_F(ChaseCameraTest, TheGlideMovesForTwentyFiveSecondsAndHoldsUntilStopped) {
    // The middle three numbers are the point the camera keeps looking at and the last three its
    // movement, applied at half: 2 along x makes 1 m a second.
    chase->DecrocheAndGo(0, 10, 0, 0, 0, 50, 2, 0, 0);
    EXPECT_TRUE(chase->isDecroching());
    EXPECT_NEAR(chase->timeFade(), math::kPi / 2.0f, 1e-5f);
    StepFrame(kStep);
    EXPECT_NEAR(chase->transform().position().x, 2.0f * 0.5f * float(kStep), 1e-5f);
    RunFor(30.0, kStep);
    // The run outlasts the glide, so x must stop at 25 m instead of going on to 30.
    EXPECT_NEAR(chase->transform().position().x, 2.0f * 0.5f * 25.0f, 0.05f);
    EXPECT_GT(glm::dot(chase->transform().forward(),
                       math::Normalized(Vec3(0, 0, 50) - chase->transform().position())),
              0.9999f);
    // The target moves; the camera does not follow until the glide ends.
    target->transform().SetPosition(Vec3(100, 0, 0));
    RunFor(1.0, kStep);
    EXPECT_NEAR(chase->transform().position().x, 25.0f, 0.05f);
    chase->StopDecroche(false);
    EXPECT_FLOAT_EQ(chase->timeFade(), 0.0f);
    RunFor(3.0, kStep);
    EXPECT_NEAR(chase->transform().position().x, 100.0f, 0.01f);
}

TEST_F(ChaseCameraTest, TheFadeStartsOpaqueAndClearsInAboutASecond) {
    engine::Image* fade = chase->fadeTexture.Get();
    chase->SetFade();
    StepFrame(kStep);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_NEAR(fade->color.a, std::sin(math::kPi / 2.0f - 1.4f * float(kStep)), 1e-4f);
    EXPECT_EQ(fade->color.r, 1.0f);
    // The angle falls from pi/2 by 1.4 a second and the opacity is its sine, so it reaches zero
    // after about 1.12 s: still showing at 1.02 s, gone by 1.22 s.
    RunFor(1.0, kStep);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    RunFor(0.2, kStep);
    EXPECT_FLOAT_EQ(chase->timeFade(), 0.0f);
    EXPECT_FALSE(fade->gameObject().activeSelf());
}

TEST_F(ChaseCameraTest, TheViewControlKeepsTheFreeViewRunningAndLeavesTheChaseAlone) {
    auto* control = chase->gameObject().AddComponent<CameraMoveView>();
    (void)control;
    chase->ChangeAngleCam(2);
    StepFrame(kStep);
    EXPECT_EQ(chase->transform().position(), chase->cameraFreePos());
    // The target drives off: the view zooms after it, then moves on once left far behind.
    const Vec3 vantage = chase->cameraFreePos();
    // Offset from the vantage point itself, so the target is level with the camera and exactly 90
    // m away, halfway down the zoom.
    target->transform().SetPosition(vantage + Vec3(90.0f, 0.0f, 0.0f));
    StepFrame(kStep);
    EXPECT_NEAR(view->fieldOfView, 34.0f, 1.0f);
    target->transform().SetPosition(vantage + Vec3(300.0f, 0.0f, 0.0f));
    StepFrame(kStep);
    EXPECT_NE(chase->cameraFreePos(), vantage);
    chase->ChangeAngleCam(0);
    RunFor(3.0, kStep);
    EXPECT_NEAR(chase->currentDistance(), 9.0f, 1e-3f) << "the chase, not the free view";
}

TEST_F(ChaseCameraTest, TheViewControlStepsThroughTheViewsAndSitsTheInteriorInTheSeat) {
    auto* control = chase->gameObject().AddComponent<CameraMoveView>();
    GameObject* seat = Create("Seat");
    seat->transform().SetParent(&target->transform());
    seat->transform().SetLocalPosition(Vec3(0.35f, 1.6f, 0.75f));
    control->interiorSeat = &seat->transform();
    // Turned so that the seat's world pose differs from its local one: it stands at about (0.75,
    // 1.6, -0.35) and faces +X.
    target->transform().SetRotation(math::Euler(0.0f, 90.0f, 0.0f));
    StepFrame(kStep);
    // Starting from the chase, mode 0, NextView goes to free, interior and chase, then round
    // again.
    const int order[] = {2, 1, 0, 2};
    for (int mode : order) {
        control->NextView();
        EXPECT_EQ(chase->ModeAngle(), mode);
        StepFrame(kStep);
        if (mode == 1) {
            EXPECT_LT(glm::length(chase->transform().position() - seat->transform().position()),
                      1e-4f);
            EXPECT_LT(glm::length(chase->transform().forward() - seat->transform().forward()),
                      1e-4f)
                << "looking the way the seat faces";
            EXPECT_FLOAT_EQ(view->nearClipPlane, 0.1f);
        } else {
            EXPECT_GT(glm::length(chase->transform().position() - seat->transform().position()),
                      3.0f);
        }
    }
    // A camera switched off is left alone.
    chase->SetEnabled(false);
    // The loop ended in mode 2, so a step that still took effect would show as mode 1.
    control->NextView();
    EXPECT_EQ(chase->ModeAngle(), 2);
}

}  // namespace
}  // namespace citydrive
