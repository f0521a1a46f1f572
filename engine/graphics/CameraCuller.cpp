/*
 * Decides whether one camera draws a box on a given layer. The constructor copies the camera's
 * position and view matrix once. Sees then tries the mask, the spherical distance and last the
 * view volume, which LayerFrustum builds on demand and keeps. Those caches fill inside const
 * methods without a lock, so one culler must not be shared between threads.
 */
#include "engine/graphics/CameraCuller.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"

namespace engine {

CameraCuller::CameraCuller(const Camera& camera, float distanceScale)
    : camera_(camera),
      position_(camera.transform().position()),
      view_(camera.worldToCameraMatrix()),
      scale_(distanceScale) {}

const Frustum& CameraCuller::LayerFrustum(int layer) const {
    if (camera_.layerCullSpherical) {
        if (!fullBuilt_) {
            full_ = Frustum::FromMatrix(
                camera_.ProjectionMatrix(camera_.nearClipPlane, camera_.farClipPlane * scale_) *
                view_);
            fullBuilt_ = true;
        }
        return full_;
    }
    // The shift and the array index need a layer of 0..31, which Sees checks before calling.
    const uint32_t bit = 1u << layer;
    if (!(built_ & bit)) {
        frusta_[static_cast<size_t>(layer)] = Frustum::FromMatrix(
            camera_.ProjectionMatrix(camera_.nearClipPlane,
                                     camera_.LayerCullDistance(layer) * scale_) *
            view_);
        built_ |= bit;
    }
    return frusta_[static_cast<size_t>(layer)];
}

bool CameraCuller::Sees(const Bounds& box, int layer) const {
    if (layer < 0 || layer > 31 || !(camera_.cullingMask & (1u << layer)))
        return false;
    // Measures to the box's nearest point, so a large box still passes when only its near side is
    // within the distance.
    if (camera_.layerCullSpherical && math::Distance(box.ClosestPoint(position_), position_) >
                                          camera_.LayerCullDistance(layer) * scale_)
        return false;
    return LayerFrustum(layer).Intersects(box);
}

}  // namespace engine
