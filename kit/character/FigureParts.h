#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/math/Math.h"

#include <memory>
#include <utility>

namespace engine {
class Engine;
class Material;
class Transform;
}  // namespace engine

namespace kit {

// The pieces the jointed figures (people, the dog) are made of: each part is an object of its
// own under its joint's parent, drawn with a shared mesh, and the poses ease between keys.

// A part named `name` at `at` under `parent`, drawing `mesh` with `material`.
engine::Transform* AddFigurePart(engine::Engine& engine, const char* name,
                                 engine::Transform& parent, engine::Vec3 at,
                                 std::shared_ptr<const engine::Mesh> mesh,
                                 std::shared_ptr<engine::Material> material);

// A part's mesh, made by `fill` on a fresh builder.
template <typename Fill>
std::shared_ptr<const engine::Mesh> BuildPartMesh(const char* name, Fill&& fill) {
    engine::MeshBuilder builder(name);
    std::forward<Fill>(fill)(builder);
    return std::shared_ptr<const engine::Mesh>(builder.Build());
}

// 0..1 eased in and out (a smooth step), the input clamped.
inline float EaseInOut(float t) {
    t = engine::math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace kit
