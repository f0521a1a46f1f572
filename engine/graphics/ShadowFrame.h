#pragma once

#include "engine/math/Math.h"

namespace engine {

// Where the sun's shadow map lies: an orthographic view along the light over a sphere round
// `focus`. The sphere's size does not change as the camera turns, and its centre is moved in
// whole texels of the map, so a still shadow edge stays on the same texels while the camera
// moves: no crawling, no shimmer.
struct ShadowFrame {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    float texelSize = 0.0f;  // metres covered by one texel
};

// `lightDirection` is the way the light travels; `behind` is how far up the light from the
// sphere casters are still caught (tall buildings). Clip depth in the GL range.
ShadowFrame ComputeShadowFrame(Vec3 lightDirection, Vec3 focus, float radius, int resolution,
                               float behind = 100.0f);

}  // namespace engine
