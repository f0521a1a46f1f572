/*
 * Exercises the components that act on or follow a camera: view distances per layer, look-at
 * targets, shake, followers, a frame limiter and the underwater tint. Most tests build their
 * objects, step frames and read the public fields afterwards. Whether an object is active when a
 * component is added matters throughout, because a component on an active object wakes at once,
 * before the test can fill in its fields. The underwater tests share a larger rig, in which a
 * probe finds the water volume, a controller takes the surface height from it and the water camera
 * switches the tint.
 */
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LookAtConstraint.h"
#include "engine/graphics/Material.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/cameras/CameraEffects.h"
#include "game/cameras/WaterCamera.h"
#include "game/core/PrefsManager.h"
#include "tests/support/EngineFixture.h"

#include <gmock/gmock.h>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

class CameraEffectsTest : public engine::testing::EngineFixture {};

// ---- View distances ----------------------------------------------------------------------------

TEST_F(CameraEffectsTest, ViewDistancesFollowTheDeviceMemoryAndTheSavedQuality) {
    struct Row {
        int memoryMB;
        int quality;
        bool low;
    };
    // Either condition is enough for the low distances: memory of 2560 MB or less, or a saved
    // quality of 2. The first two rows sit on either side of the memory limit, and 8000 MB with
    // quality 1 shows that the middle quality does not count as low.
    for (const Row row : {Row{2560, 0, true}, Row{2561, 0, false}, Row{1024, 1, true},
                          Row{8000, 2, true}, Row{8000, 1, false}, Row{8000, 0, false}}) {
        // Memory and quality are set before the component exists, so its first frame already sees
        // this row's values.
        engine->application().device.memoryMB = row.memoryMB;
        PrefsManager::SetGameQuality(row.quality);
        GameObject* go = Create("Camera");
        auto* camera = go->AddComponent<engine::Camera>();
        camera->farClipPlane = 900.0f;
        auto* culling = go->AddComponent<CameraCulling>();
        culling->LargeDistance = 600;
        culling->MedDistance = 300;
        culling->SmallDistance = 120;
        culling->SmallDistanceForCiity = 90;
        culling->LowLargeDistance = 350;
        culling->LowMedDistance = 160;
        culling->LowSmallDistance = 60;
        culling->LowSmallCameraFar = 400;
        StepFrame();
        // A reference to the camera's own distances, so the checks after the second step read the
        // updated values through it.
        const auto& d = camera->layerCullDistances;
        SCOPED_TRACE(::testing::Message() << row.memoryMB << " MB, quality " << row.quality);
        EXPECT_EQ(CameraCulling::UsesLow(row.memoryMB, row.quality), row.low);
        EXPECT_FLOAT_EQ(d[22], row.low ? 350.0f : 600.0f);
        EXPECT_FLOAT_EQ(d[23], row.low ? 160.0f : 300.0f);
        // This layer has one distance for both modes, so 90 is expected in every row.
        EXPECT_FLOAT_EQ(d[24], 90.0f);
        EXPECT_FLOAT_EQ(d[8], row.low ? 60.0f : 120.0f);
        EXPECT_FLOAT_EQ(d[0], 0.0f) << "other layers draw to the far plane";
        EXPECT_FLOAT_EQ(camera->farClipPlane, row.low ? 400.0f : 900.0f);

        // Asked to, it puts the normal distances back once (the far plane stays).
        culling->updatevalue = true;
        // In a low row layer 22 goes from 350 to 600 here while the far plane stays at 400. The
        // flag clears itself, which makes the request a single one.
        StepFrame();
        EXPECT_FALSE(culling->updatevalue);
        EXPECT_FLOAT_EQ(d[22], 600.0f);
        EXPECT_FLOAT_EQ(d[8], 120.0f);
        EXPECT_FLOAT_EQ(camera->farClipPlane, row.low ? 400.0f : 900.0f);
        // The camera goes before the next row builds its own, so no two rows share a component.
        engine->Destroy(go);
        StepFrame();
    }
}

// ---- Look-at targets ---------------------------------------------------------------------------

TEST_F(CameraEffectsTest, LookAtSettersReplaceTheFirstSourceOrWarnWithoutAConstraint) {
    GameObject* a = Create("A");
    GameObject* b = Create("B");
    GameObject* focus = Create("Focus");
    auto* constraint = focus->AddComponent<engine::LookAtConstraint>();
    GameObject* garageCar = Create("GarageCar");
    auto* setter = focus->AddComponent<LookAtTargetSetter>();
    // The object is already active, so the setter woke in AddComponent with this field still null
    // and adds no source later.
    setter->garagePlayer = garageCar;
    StepFrame();
    ASSERT_EQ(constraint->sourceCount(), 0) << "woken with the field set later";

    auto* forFocus = focus->AddComponent<LookAtTargetSetterForFoucs>();
    StepFrame();
    forFocus->SetTarget(a);
    // The second call has to overwrite source 0; if it appended, the count below would be 2.
    forFocus->SetTarget(b);
    ASSERT_EQ(constraint->sourceCount(), 1);
    EXPECT_EQ(constraint->GetSource(0).sourceTransform.Get(), &b->transform());
    EXPECT_FLOAT_EQ(constraint->GetSource(0).weight, 1.0f);
    EXPECT_TRUE(constraint->constraintActive);

    // Built with the garage's car set, the setter starts on it.
    GameObject* shot = Create("Shot");
    // Inactive while it is put together, so waking waits for SetActive(true) and finds
    // garagePlayer filled in. The source is then there without a frame being stepped.
    shot->SetActive(false);
    auto* shotConstraint = shot->AddComponent<engine::LookAtConstraint>();
    shot->AddComponent<LookAtTargetSetter>()->garagePlayer = garageCar;
    shot->SetActive(true);
    ASSERT_EQ(shotConstraint->sourceCount(), 1);
    EXPECT_EQ(shotConstraint->GetSource(0).sourceTransform.Get(), &garageCar->transform());

    // Earlier messages are dropped, so the match below can only come from the object that has no
    // constraint.
    engine::log::ClearCaptured();
    GameObject* bare = Create("Bare");
    auto* lonely = bare->AddComponent<LookAtTargetSetterForFoucs>();
    StepFrame();
    lonely->SetTarget(a);
    EXPECT_TRUE(engine::log::Contains("LookAtConstraint is not assigned"));
}

// ---- Shake -------------------------------------------------------------------------------------

TEST_F(CameraEffectsTest, NoiseAtFullMagnitudeStaysWithinItsRangeAndRetargetsEveryFifthOfASecond) {
    // The seed makes the number of retargets repeatable, and the reset is needed because the noise
    // state is shared by all instances and would carry over from earlier use.
    engine::Random::InitState(3);
    CameraNoise::ResetShared();
    GameObject* rig = Create("Rig");
    GameObject* view = Create("View", &rig->transform());
    auto* noise = view->AddComponent<CameraNoise>();
    noise->steadyCamEffect = 1.0f;
    int retargets = 0;
    // A retarget is recognised by a change in the shared target offset, so the starting value is
    // taken before the first frame.
    Vec3 lastTarget = CameraNoise::shared().noiseTargetPosOffset;
    float moved = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        StepFrame();
        const CameraNoise::Noise& n = CameraNoise::shared();
        // The small margins allow for float rounding only. The target and the position actually
        // applied are both held to 0.4, so the smoothing between targets may not overshoot.
        EXPECT_LE(glm::length(n.noiseTargetPosOffset), 0.4f + 1e-5f);
        EXPECT_LE(glm::length(n.noiseTargetRotOffset), 10.0f + 1e-4f);
        EXPECT_LE(glm::length(view->transform().localPosition()), 0.4f + 1e-5f);
        moved = std::max(moved, glm::length(view->transform().localPosition()));
        if (n.noiseTargetPosOffset != lastTarget) {
            ++retargets;
            lastTarget = n.noiseTargetPosOffset;
        }
    }
    // Ten seconds at one new target every 0.2-0.3 s.
    EXPECT_GE(retargets, 33);
    // At 0.3 s per target ten seconds give 33, at 0.2 s they give 50, and one more is allowed for
    // the target picked at the start.
    EXPECT_LE(retargets, 51);
    EXPECT_GT(moved, 0.01f);

    // At magnitude 0 it leaves the object alone.
    noise->steadyCamEffect = 0.0f;
    // The pose is cleared by hand first, since an offset left over from the shaking would look the
    // same as noise still being applied.
    view->transform().SetLocalPosition(Vec3(0.0f));
    view->transform().SetLocalRotation(math::Identity());
    StepFrames(30);
    EXPECT_EQ(view->transform().localPosition(), Vec3(0.0f));
}

// ---- Followers ---------------------------------------------------------------------------------

TEST_F(CameraEffectsTest, FollowersTakeTheCamerasPositionOrYaw) {
    GameObject* carCamera = Create("CarCamera");
    // RotateToCamera is handed no reference below, so the tag is what marks this camera as the one
    // to follow.
    carCamera->SetTag(engine::Camera::kMainCameraTag);
    carCamera->transform().SetPositionAndRotation(Vec3(4, 5, 6), math::Euler(20, 70, 0));
    auto* sync = Create("Listener")->AddComponent<syncpositionWithCamera>();
    sync->Rcc_CameraPosition = &carCamera->transform();
    GameObject* label = Create("Label");
    // Kept inactive until its target is set. It takes the position on waking, so the check after
    // SetActive(true) needs no further frame.
    label->SetActive(false);
    label->transform().SetPosition(Vec3(0, 0, -3));
    label->AddComponent<ScreenToCameraPos>()->target = &carCamera->transform();
    GameObject* reflection = Create("Reflection");
    reflection->transform().SetRotation(math::Euler(-30, 10, 5));
    reflection->AddComponent<RotateToCamera>();
    StepFrame();
    label->SetActive(true);
    EXPECT_EQ(sync->transform().position(), Vec3(4, 5, 6));
    // X and y come from the camera, while z stays at the label's own -3.
    EXPECT_EQ(label->transform().position(), Vec3(4, 5, -3));
    // Only the yaw is taken over; the pitch of -30 and roll of 5 are its own. DeltaAngle is used
    // because a pitch of -30 may be reported as 330.
    const Vec3 turned = reflection->transform().eulerAngles();
    EXPECT_NEAR(math::DeltaAngle(turned.y, 70.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(math::DeltaAngle(turned.x, -30.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(math::DeltaAngle(turned.z, 5.0f), 0.0f, 1e-3f);

    engine::log::ClearCaptured();
    // With the tagged camera gone the follower has to log the problem and carry on through further
    // frames.
    engine->Destroy(carCamera);
    StepFrames(2);
    EXPECT_TRUE(engine::log::Contains("Could not find Main Camra"));
}

TEST_F(CameraEffectsTest, TheLimitedCameraDrawsFiveFramesASecond) {
    GameObject* go = Create("ReflectionCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    go->AddComponent<ReflectionCamLimiter>();
    StepFrame();
    EXPECT_FALSE(camera->enabled()) << "drew its first frame at once and switched off";
    int renders = 0;
    // The previous callback is captured before the field is overwritten and is called after
    // counting, so whatever was hooked there still runs on each render.
    camera->onPostRender = [&renders, chain = camera->onPostRender](engine::Camera& c) {
        ++renders;
        chain(c);
    };
    RunFor(2.0);
    // Five a second for two seconds makes 10; one more is allowed because the window may open just
    // before a render is due.
    EXPECT_GE(renders, 10);
    EXPECT_LE(renders, 11);
    EXPECT_FALSE(camera->enabled());
}

// ---- Underwater tint -------------------------------------------------------------------------

class UnderwaterTest : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        // A water volume reaching from the lake bed at -4 to 1 m above the surface at -0.8, as a
        // volume drawn a little generously would.
        GameObject* water = Create("Water");
        water->SetTag("Water");
        water->transform().SetPosition(Vec3(0.0f, -1.5f, 0.0f));
        auto* box = water->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(20.0f, 5.0f, 20.0f));
        box->SetTrigger(true);
        // The surface height is stored on the component and lies below the top of the box, so
        // being inside the volume and being under water are two separate conditions.
        water->AddComponent<WaterSurface>()->underwaterHeight = -0.8f;

        rig = Create("Rig");
        rig->transform().SetPosition(Vec3(0.0f, 10.0f, 0.0f));
        rig->AddComponent<engine::Camera>();
        GameObject* tintObject = Create("Tint");
        tint = tintObject->AddComponent<engine::Image>();
        // The tint and, further down, the camera effect and its controller all start switched off,
        // so a test that finds them on knows that the probe's contact did it.
        tintObject->SetActive(false);
        water_ = rig->AddComponent<vnc::FX::WaterCamera>();
        water_->Wobble = std::make_shared<engine::Material>("Wobble");
        water_->screenTint = tint;
        water_->SetEnabled(false);
        controller = rig->AddComponent<vnc::FX::CameraController>();
        controller->waterCamera = water_;
        controller->SetEnabled(false);
        check = rig->AddComponent<checkWater>();
        check->cameraController = controller;
        check->waterCamera = water_;
        StepFrame(0.02);
    }
    void MoveTo(Vec3 at) {
        // Three frames follow the move, so the physics can report the contact and the probe,
        // controller and water camera can each act on it before a test looks.
        rig->transform().SetPosition(at);
        StepFrames(3, 0.02);
    }

    GameObject* rig = nullptr;
    engine::Image* tint = nullptr;
    vnc::FX::WaterCamera* water_ = nullptr;
    vnc::FX::CameraController* controller = nullptr;
    checkWater* check = nullptr;
};

TEST_F(UnderwaterTest, TheTintIsOnExactlyWhileInTheWaterAndBelowItsSurface) {
    struct Row {
        const char* where;
        Vec3 at;
        bool inside;
        bool tinted;
    };
    // The rows run in order on the same rig, so each also tests the change from the one before.
    // Going from "deep down" to "back above the surface" must remove the tint while the volume is
    // still touched, and the last row is below -0.8 but outside the box, so height alone must not
    // tint.
    for (const Row row :
         {Row{"high above", Vec3(0, 10, 0), false, false},
          Row{"in the volume above the surface", Vec3(0, -0.5f, 0), true, false},
          Row{"just under the surface", Vec3(0, -0.9f, 0), true, true},
          Row{"deep down", Vec3(0, -3.5f, 0), true, true},
          Row{"back above the surface", Vec3(0, 0.5f, 0), true, false},
          Row{"under again", Vec3(2, -2, 2), true, true},
          // Out of the side of the volume, still below the surface's height.
          Row{"beside the lake, below its height", Vec3(15, -2, 0), false, false}}) {
        MoveTo(row.at);
        SCOPED_TRACE(row.where);
        EXPECT_EQ(check->IsOnGround, row.inside);
        EXPECT_EQ(controller->enabled(), row.inside);
        EXPECT_EQ(water_->enabled(), row.inside);
        EXPECT_EQ(water_->tinted(), row.tinted);
        EXPECT_EQ(tint->gameObject().activeSelf(), row.tinted);
        // Outside the volume the components are off, so height and colour are checked only for
        // rows inside it.
        if (row.inside) {
            EXPECT_FLOAT_EQ(controller->minHeight, -0.8f) << "the volume's surface";
            EXPECT_EQ(water_->Wobble->GetColor("_Color"),
                      row.tinted ? water_->underwaterColor : engine::colors::kWhite)
                << "the material's colour";
        }
    }
}

// The probe asks the physics for what it touches every step, so that ask must not allocate: a
// camera held in the water (or by any trigger) made the steady frame allocate twice a step.
TEST_F(UnderwaterTest, TheProbeAllocatesNothingWhileItTouchesAVolume) {
    // The camera is in the water and settled before the counter is read, so allocations made on
    // first contact are not counted.
    MoveTo(Vec3(0, -2, 0));
    ASSERT_TRUE(check->IsOnGround);
    const uint64_t before = engine::heap::AllocationsOnThisThread();
    StepFrames(5, 0.02);
    EXPECT_EQ(engine::heap::AllocationsOnThisThread() - before, 0u);
    EXPECT_TRUE(check->IsOnGround);
}

TEST_F(UnderwaterTest, TheBlendPicksTheMaterialsShaderAndTheArrowsMoveTheCamera) {
    MoveTo(Vec3(0, -2, 0));
    for (const auto& [mode, shader] : {std::pair{vnc::FX::BlendMode::Overlay, "FX/Overlay"},
                                       std::pair{vnc::FX::BlendMode::Screen, "FX/Screen"},
                                       std::pair{vnc::FX::BlendMode::Multiply, "FX/Multiply"}}) {
        water_->SetBlend(mode);
        StepFrame(0.02);
        EXPECT_EQ(water_->Wobble->shaderName, shader);
    }
    // Held up for half a second at 6 m/s: three metres up, out of the water's depth.
    SetKey("UpArrow", true);
    // From -2 the camera climbs 6 x 0.5 = 3 m to 1. One 0.02 s step moves it 0.12 m, so the
    // tolerance of 0.15 forgives a step too many or too few.
    RunFor(0.5, 0.02);
    SetKey("UpArrow", false);
    EXPECT_NEAR(rig->transform().position().y, 1.0f, 0.15f);
    StepFrames(2, 0.02);
    EXPECT_FALSE(water_->tinted());

    // Without a material the picture is never tinted.
    MoveTo(Vec3(0, -2, 0));
    // The camera is still under the surface, where it would otherwise be tinted, so the missing
    // material is the only reason for the tint to go.
    water_->Wobble = nullptr;
    StepFrames(2, 0.02);
    EXPECT_FALSE(water_->tinted());
    EXPECT_FALSE(tint->gameObject().activeSelf());
}

}  // namespace
}  // namespace citydrive
