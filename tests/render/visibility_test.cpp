// Whether renderers are seen by the enabled cameras: frustum, cull distances, masks, and the
// camera's projection of points. All headless.

#include "engine/graphics/Visibility.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class GraphicsVisibility : public EngineFixture {
  protected:
    // A camera at the origin looking along +Z: 60 degrees tall, 16:9, 0.3..100 m.
    Camera* MakeCamera(Vec3 position = Vec3(0.0f), Quat rotation = math::Identity()) {
        GameObject* go = Create("Camera");
        go->transform().SetPositionAndRotation(position, rotation);
        auto* camera = go->AddComponent<Camera>();
        camera->farClipPlane = 100.0f;
        return camera;
    }
    // A 1 m cube.
    MeshRenderer* MakeCube(Vec3 position, int layer = 0, Vec3 scale = Vec3(1.0f)) {
        GameObject* go = CreatePrimitive(*engine, PrimitiveType::Cube);
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(scale);
        go->SetLayer(layer);
        return go->GetComponent<MeshRenderer>();
    }
};

TEST_F(GraphicsVisibility, BoxesAgainstTheViewVolume) {
    MakeCamera();
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 scale;
        bool visible;
    };
    // The half-width of the view at distance d is d * tan(30°) * 16/9, about 1.03 d.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, Vec3(1), true},
        {"behind the camera", {0, 0, -10}, Vec3(1), false},
        {"past the far plane", {0, 0, 101}, Vec3(1), false},
        {"straddling the far plane", {0, 0, 100.2f}, Vec3(1), true},
        {"inside the near plane", {0, 0, 0.1f}, Vec3(0.1f), false},
        {"off to the right", {15, 0, 10}, Vec3(1), false},
        {"just inside the right edge", {10.0f, 0, 10}, Vec3(1), true},
        {"above the top edge", {0, 8, 10}, Vec3(1), false},
        {"a long wall through the edge", {15, 0, 10}, Vec3(20, 1, 1), true},
        {"around the camera", {0, 0, 0}, Vec3(50), true},
    };
    for (const Case& c : cases) {
        MeshRenderer* r = MakeCube(c.position, 0, c.scale);
        EXPECT_EQ(IsVisible(*r), c.visible) << c.what;
        EXPECT_EQ(r->isVisible(), c.visible) << c.what;
        r->gameObject().SetActive(false);  // out of the way of the next case
    }
}

TEST_F(GraphicsVisibility, FollowsTheCameraPose) {
    // Turned to look along -X from x = 10: the origin is ahead, +X far behind.
    MakeCamera(Vec3(10, 0, 0), math::Euler(0, -90, 0));
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(0, 0, 0))));
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(20, 0, 0))));
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(10, 0, 10))));  // beside it, out of its view
}

TEST_F(GraphicsVisibility, LayerCullDistancesCutEachLayerShort) {
    Camera* camera = MakeCamera();
    camera->layerCullDistances[8] = 30.0f;
    camera->layerCullDistances[9] = 500.0f;  // beyond the far plane: the far plane wins
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(0, 0, 25), 8)));
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(0, 0, 40), 8)));
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(0, 0, 40), 0)));  // 0 means the far plane
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(0, 0, 150), 9)));
    EXPECT_FLOAT_EQ(camera->LayerCullDistance(8), 30.0f);
    EXPECT_FLOAT_EQ(camera->LayerCullDistance(9), 100.0f);
    EXPECT_FLOAT_EQ(camera->LayerCullDistance(0), 100.0f);

    // Measured along the view direction by default: 29 m ahead and 20 m aside is inside the
    // 30 m plane although 35 m away; the spherical rule measures the distance itself.
    MeshRenderer* aside = MakeCube(Vec3(20, 0, 29), 8);
    EXPECT_TRUE(IsVisible(*aside));
    camera->layerCullSpherical = true;
    EXPECT_FALSE(IsVisible(*aside));
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(0, 0, 25), 8)));
}

TEST_F(GraphicsVisibility, CullingMaskHidesLayers) {
    Camera* camera = MakeCamera();
    MeshRenderer* onFive = MakeCube(Vec3(0, 0, 10), 5);
    EXPECT_TRUE(IsVisible(*onFive));
    camera->cullingMask = ~(1u << 5);
    EXPECT_FALSE(IsVisible(*onFive));
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(0, 0, 10), 4)));
}

TEST_F(GraphicsVisibility, AnyEnabledCameraCounts) {
    Camera* front = MakeCamera();
    MeshRenderer* behind = MakeCube(Vec3(0, 0, -10));
    EXPECT_FALSE(IsVisible(*behind));
    Camera* back = MakeCamera(Vec3(0), math::Euler(0, 180, 0));
    EXPECT_TRUE(IsVisible(*behind));

    back->SetEnabled(false);
    EXPECT_FALSE(IsVisible(*behind));
    back->SetEnabled(true);
    back->gameObject().SetActive(false);
    EXPECT_FALSE(IsVisible(*behind));
    back->gameObject().SetActive(true);
    EXPECT_TRUE(IsVisible(*behind));

    // A destroyed camera stops counting once the frame has flushed it.
    engine->Destroy(&back->gameObject());
    StepFrame();
    EXPECT_FALSE(IsVisible(*behind));
    front->SetEnabled(false);
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(0, 0, 10))));  // no camera at all
}

TEST_F(GraphicsVisibility, HiddenRenderersAreNotVisible) {
    MakeCamera();
    MeshRenderer* r = MakeCube(Vec3(0, 0, 10));
    r->SetEnabled(false);
    EXPECT_FALSE(IsVisible(*r));
    r->SetEnabled(true);
    r->gameObject().SetActive(false);
    EXPECT_FALSE(IsVisible(*r));
    r->gameObject().SetActive(true);
    EXPECT_TRUE(IsVisible(*r));
    // Moving follows at once: the bounds are the transform's, not a cached copy.
    r->transform().SetPosition(Vec3(0, 0, -10));
    EXPECT_FALSE(IsVisible(*r));
}

TEST_F(GraphicsVisibility, ScaledAndRotatedBoundsStayAroundTheMesh) {
    MeshRenderer* r = MakeCube(Vec3(3, 0, 0), 0, Vec3(2, 4, 6));
    r->transform().SetRotation(math::Euler(0, 90, 0));  // the 6 m side now runs along X
    const Bounds b = r->bounds();
    EXPECT_NEAR(b.size().x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.size().y, 4.0f, 1e-4f);
    EXPECT_NEAR(b.size().z, 2.0f, 1e-4f);
    EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
}

TEST_F(GraphicsVisibility, OrthographicViewIsABox) {
    Camera* camera = MakeCamera();
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;  // 10 m tall, 17.8 m wide
    EXPECT_TRUE(IsVisible(*MakeCube(Vec3(8, 4, 90))));
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(0, 7, 10))));
    EXPECT_FALSE(IsVisible(*MakeCube(Vec3(0, 0, -5))));
}

TEST_F(GraphicsVisibility, ProjectsPointsWithRightOnTheRightAndUpOnTop) {
    // Looking along +X from the origin: the camera's right is -Z.
    Camera* camera = MakeCamera(Vec3(0), math::Euler(0, 90, 0));
    const Vec3 ahead = camera->WorldToViewportPoint(Vec3(10, 0, 0));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToViewportPoint(Vec3(10, 0, -2)).x, 0.5f);
    EXPECT_LT(camera->WorldToViewportPoint(Vec3(10, 0, 2)).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(Vec3(10, 2, 0)).y, 0.5f);

    // The top edge of the view at 10 m is 10 * tan(30°) up.
    const float top = 10.0f * std::tan(30.0f * math::kDeg2Rad);
    EXPECT_NEAR(camera->WorldToViewportPoint(Vec3(10, top, 0)).y, 1.0f, 1e-4f);

    // Screen points are pixels of the input's screen, from the bottom-left; and back again.
    engine->input().SetScreenSize(Vec2(1280, 720));
    const Vec3 screen = camera->WorldToScreenPoint(Vec3(10, top, 0));
    EXPECT_NEAR(screen.x, 640.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 720.0f, 1e-2f);
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    const Vec3 world = camera->ScreenToWorldPoint(Vec3(100, 600, 25));
    const Vec3 again = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(again.x, 100.0f, 1e-2f);
    EXPECT_NEAR(again.y, 600.0f, 1e-2f);
    EXPECT_NEAR(again.z, 25.0f, 1e-3f);
}

TEST_F(GraphicsVisibility, MainCameraIsTheFirstEnabledOneTaggedSo) {
    EXPECT_EQ(Camera::Main(*engine), nullptr);
    Camera* plain = MakeCamera();
    EXPECT_EQ(Camera::Main(*engine), nullptr);
    Camera* first = MakeCamera();
    first->gameObject().SetTag(Camera::kMainCameraTag);
    Camera* second = MakeCamera();
    second->gameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(*engine), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(*engine), second);
    first->SetEnabled(true);  // re-enabled: now it comes after the second
    EXPECT_EQ(Camera::Main(*engine), second);
    EXPECT_EQ(Camera::AllCameras(*engine).size(), 3u);
    (void)plain;
}

TEST_F(GraphicsVisibility, PostRenderCallbacksRunEachFrameHeadlessToo) {
    // A camera that draws one frame each time it is switched on, then switches itself off.
    Camera* reflection = MakeCamera();
    int rendered = 0;
    reflection->onPostRender = [&rendered](Camera& camera) {
        ++rendered;
        camera.SetEnabled(false);
    };
    StepFrame();
    StepFrame();
    EXPECT_EQ(rendered, 1);
    EXPECT_FALSE(reflection->enabled());
    reflection->SetEnabled(true);
    StepFrame();
    EXPECT_EQ(rendered, 2);
}

}  // namespace
}  // namespace engine::testing
