#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::physics {

// A Bullet shape made for one collider, with the triangle data a mesh shape reads from (it
// must live as long as the shape).
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    float volume = 0.0f;  // weights the collider in its body's mass distribution
};

}  // namespace engine::physics
