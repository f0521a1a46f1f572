/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between world, viewport and screen. Viewport coordinates run from 0 to 1 across the
 * camera's own rect, which is itself a fraction of the screen: x and y are its offset, z and w its
 * size. Through all conversions z stays the depth along the camera's forward axis in world units,
 * so a converted point can be turned back. Enabling and disabling the component adds it to and
 * removes it from the GraphicsWorld that the camera lookups read.
 */
#include "engine/graphics/Camera.h"
#include "engine/core/Inspectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/CameraCuller.h"
#include "engine/graphics/GraphicsWorld.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::Main(Engine& engine) {
    Camera* main = nullptr;
    GraphicsWorld::Of(engine).ForEachCamera([&main](Camera& camera) {
        // The walk goes on after a match, so the check on main is what keeps the first tagged
        // camera; with none tagged the result is null.
        if (!main && camera.CompareTag(kMainCameraTag))
            main = &camera;
    });
    return main;
}

std::vector<Camera*> Camera::AllCameras(Engine& engine) {
    return GraphicsWorld::Of(engine).cameras();
}

int Camera::pixelWidth() const {
    // Adding 0.5 rounds to the nearest pixel. The minimum of 1 keeps aspect() from dividing by
    // zero when the screen or rect has no size.
    return std::max(1, static_cast<int>(engine().input().screenSize().x * rect.z + 0.5f));
}

int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(engine().input().screenSize().y * rect.w + 0.5f));
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f)
        return aspectOverride_;
    return float(pixelWidth()) / float(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    // The conjugate is the inverse only for a unit quaternion, hence the normalize. The
    // transform's scale is left out, so scaling a camera does not distort its view.
    const Quat inverse = glm::conjugate(glm::normalize(transform().rotation()));
    return glm::mat4_cast(inverse) * glm::translate(Mat4(1.0f), -transform().position());
}

Mat4 Camera::ProjectionMatrix(float nearClip, float farClip) const {
    // Left-handed with +Z into the picture, as our world is, so the GL clip space needs no
    // flip: +X stays on the right and depth grows away from the camera.
    nearClip = std::max(nearClip, 1e-4f);
    // Comes after the near plane is clamped, so the depth range stays above zero even when far is
    // set at or below near.
    farClip = std::max(farClip, nearClip + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad;
    return glm::perspectiveLH_NO(fov, aspect(), nearClip, farClip);
}

float Camera::LayerCullDistance(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layerCullDistances.size()))
        return farClipPlane;
    const float d = layerCullDistances[static_cast<size_t>(layer)];
    // A layer distance can only shorten the view, and zero or less means no limit of its own: with
    // a far plane of 100, 30 gives 30, and 0 or 500 gives 100.
    return d > 0.0f ? std::min(d, farClipPlane) : farClipPlane;
}

bool Camera::Sees(const Bounds& box, int layer) const {
    return CameraCuller(*this).Sees(box, layer);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // Behind a perspective camera the divide flips the picture; the z says so to callers.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return Vec3(clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const float zView = viewport.z;
    Vec3 inCamera;
    if (orthographic) {
        inCamera = Vec3((viewport.x * 2.0f - 1.0f) * orthographicSize * aspect(),
                        (viewport.y * 2.0f - 1.0f) * orthographicSize, zView);
    } else {
        // Half the picture's height at that depth: with a field of view of 90 and z of 10 it is
        // 10, so viewport y 1 lands 10 above the centre and 0.5 on it.
        const float halfH = std::tan(0.5f * fieldOfView * math::kDeg2Rad) * zView;
        inCamera = Vec3((viewport.x * 2.0f - 1.0f) * halfH * aspect(),
                        (viewport.y * 2.0f - 1.0f) * halfH, zView);
    }
    return transform().position() + transform().rotation() * inCamera;
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    const Vec2 screen = engine().input().screenSize();
    // With rect (0.5, 0, 0.5, 1) on a screen 800 wide, viewport x 0.5 gives (0.5 + 0.25) * 800 =
    // 600.
    return Vec3((rect.x + viewport.x * rect.z) * screen.x,
                (rect.y + viewport.y * rect.w) * screen.y, viewport.z);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    const Vec2 size = glm::max(engine().input().screenSize(), Vec2(1.0f));
    const float x = screen.x / size.x, y = screen.y / size.y;
    return Vec3((x - rect.x) / std::max(rect.z, 1e-6f), (y - rect.y) / std::max(rect.w, 1e-6f),
                screen.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::OnEnable() {
    GraphicsWorld::Of(engine()).Add(*this);
}

void Camera::OnDisable() {
    GraphicsWorld::Of(engine()).Remove(*this);
}

const InspectableType* Camera::inspectable() const {
    static const InspectableType type{
        "Camera",
        {Field<Camera>("enabled", [](const Camera& c) { return c.enabled(); }),
         Field<Camera>("fieldOfView", [](const Camera& c) { return c.fieldOfView; }),
         Field<Camera>("nearClipPlane", [](const Camera& c) { return c.nearClipPlane; }),
         Field<Camera>("farClipPlane", [](const Camera& c) { return c.farClipPlane; }),
         Field<Camera>("orthographic", [](const Camera& c) { return c.orthographic; })}};
    return &type;
}

}  // namespace engine
