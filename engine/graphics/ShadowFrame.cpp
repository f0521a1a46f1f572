#include "engine/graphics/ShadowFrame.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ShadowFrame ComputeShadowFrame(Vec3 lightDirection, Vec3 focus, float radius, int resolution,
                               float behind) {
    ShadowFrame frame;
    const Vec3 forward = math::Normalized(lightDirection);
    // Any up that is not along the light; straight down suns take +Z.
    const Vec3 hint = std::abs(forward.y) > 0.99f ? math::kForward : math::kUp;
    const Vec3 right = math::Normalized(glm::cross(hint, forward));
    const Vec3 up = glm::cross(forward, right);
    // Rotation only, looking down -Z as the GL projections expect.
    Mat4 view(1.0f);
    view[0] = Vec4(right.x, up.x, -forward.x, 0.0f);
    view[1] = Vec4(right.y, up.y, -forward.y, 0.0f);
    view[2] = Vec4(right.z, up.z, -forward.z, 0.0f);
    frame.view = view;

    const int texels = std::max(resolution, 1);
    frame.texelSize = 2.0f * radius / float(texels);
    Vec3 centre = Vec3(view * Vec4(focus, 1.0f));
    centre.x = std::floor(centre.x / frame.texelSize) * frame.texelSize;
    centre.y = std::floor(centre.y / frame.texelSize) * frame.texelSize;
    // Depth along -Z: the sphere's far side, and `behind` metres up the light from its near side.
    const float nearDistance = -centre.z - radius - behind;
    const float farDistance = -centre.z + radius;
    frame.projection = glm::ortho(centre.x - radius, centre.x + radius, centre.y - radius,
                                  centre.y + radius, nearDistance, farDistance);
    frame.viewProjection = frame.projection * frame.view;
    return frame;
}

}  // namespace engine
