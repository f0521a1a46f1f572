#pragma once

#include "engine/graphics/Bounds.h"
#include "engine/graphics/Frustum.h"

#include <array>
#include <cstdint>

namespace engine {

class Camera;

// One camera's culling rules, taken at a moment: the culling mask, the view volume and the
// per-layer cull distances. Builds each layer's view volume the first time that layer is
// asked about, so testing many boxes against one camera stays cheap. The camera must outlive it
// and stay put while it is used. `distanceScale` shortens (or lengthens) every cull distance
// and the far plane, as the presentation's quality level asks; the camera itself is not changed.
class CameraCuller {
  public:
    explicit CameraCuller(const Camera& camera, float distanceScale = 1.0f);

    bool Sees(const Bounds& box, int layer) const;

  private:
    const Frustum& LayerFrustum(int layer) const;

    const Camera& camera_;
    Vec3 position_;
    Mat4 view_;
    float scale_;
    mutable std::array<Frustum, 32> frusta_;
    mutable uint32_t built_ = 0;
    mutable Frustum full_;  // out to the far plane, for spherical cull distances
    mutable bool fullBuilt_ = false;
};

}  // namespace engine
