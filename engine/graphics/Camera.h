#pragma once

#include "engine/core/Component.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Frustum.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the world from the object's pose, looking along its +Z with +X to the right of
// the picture and +Y up. Its state is plain data so headless runs can ask what it sees.
//
// Spaces: camera space is the object's frame without scale (+Z forward). Viewport points run
// 0..1 from the bottom-left of the camera's rect; screen points are pixels from the bottom-left
// of the screen. In both, z is the distance in front of the camera along its forward.
class Camera : public Behaviour {
  public:
    const InspectableType* inspectable() const override;
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height, in world units
    float depth = 0.0f;             // cameras draw from low to high depth
    uint32_t cullingMask = 0xFFFFFFFFu;
    // Per layer: draw objects only up to this distance; 0 means up to the far clip plane.
    std::array<float, 32> layerCullDistances{};
    // Measure cull distances from the camera's position instead of along its forward.
    bool layerCullSpherical = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    Vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // the part of the screen drawn to: x, y, width, height
    // Called after each frame's drawing for every camera that was enabled, on the desktop and
    // headless alike (no picture is made headless, but the game's timing is the same). A camera
    // may switch itself off here. Capture Refs, not raw pointers: the callback may outlive the
    // object that set it.
    std::function<void(Camera&)> onPostRender;

    // The first active-and-enabled camera tagged "MainCamera", or null.
    static Camera* Main(Engine& engine);
    // Every active-and-enabled camera, in the order they were enabled.
    static std::vector<Camera*> AllCameras(Engine& engine);

    // Width over height of the drawn area; follows the screen (Input::screenSize, which the
    // desktop keeps to the window and headless runs leave at 1920 x 1080) unless set.
    float aspect() const;
    void SetAspect(float value) { aspectOverride_ = value; }
    void ResetAspect() { aspectOverride_ = 0.0f; }
    int pixelWidth() const;
    int pixelHeight() const;

    Mat4 worldToCameraMatrix() const;
    // Clip depth in the GL range -w..w.
    Mat4 projectionMatrix() const { return ProjectionMatrix(nearClipPlane, farClipPlane); }
    Mat4 ProjectionMatrix(float nearClip, float farClip) const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // How far objects on `layer` are drawn.
    float LayerCullDistance(int layer) const;
    // Whether a box on `layer` would be drawn: the layer is in the mask, the box is inside the
    // view and within the layer's cull distance.
    bool Sees(const Bounds& box, int layer) const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class GraphicsWorld;
    int worldIndex_ = -1;
    float aspectOverride_ = 0.0f;
};

}  // namespace engine
