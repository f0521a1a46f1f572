#pragma once

#include "engine/core/Types.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

namespace engine::physics {

// A Bullet shape made for one collider, with the triangle data a mesh shape reads from (it
// must live as long as the shape).
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    float volume = 0.0f;  // weights the collider in its body's mass distribution
    // What it was built for: the collider's world scale and shape version then.
    Vec3 scale{0.0f};
    uint32_t version = 0;

    bool Fits(Vec3 atScale, uint32_t atVersion) const {
        return shape && scale == atScale && version == atVersion;
    }
};

// What a switched-off collider keeps of its part in the world, so that switching it on again
// builds nothing while its shape values and scale are the same (pooled objects come and go
// every few seconds).
struct KeptShape {
    BuiltShape built;
    std::unique_ptr<btCollisionObject> object;  // out of every world
};

}  // namespace engine::physics
