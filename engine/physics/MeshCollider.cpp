/*
 * Takes in triangle data, checks it once, and builds either a convex hull or a triangle mesh shape
 * from it. BuildShape relies on the checks in SetMesh and indexes the vertices without testing
 * again. Scale is baked into the points, so the stored mesh stays in object space.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/BuiltShape.h"
#include "engine/physics/BulletMath.h"

namespace engine {

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        log::Error("MeshCollider '{}': refused {} indices (not whole triangles)",
                   gameObject().name(), indices.size());
        return;
    }
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            log::Error("MeshCollider '{}': refused index {} of {} vertices", gameObject().name(), i,
                       vertices.size());
            return;
        }
    for (const Vec3& v : vertices)
        if (!physics::Finite(v)) {
            log::Error("MeshCollider '{}': refused a non-finite vertex", gameObject().name());
            return;
        }
    // Reached only when all checks have passed, so a refused mesh leaves the previous one in
    // place.
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_)
        return;
    convex_ = convex;
    ShapeChanged();
}

physics::BuiltShape MeshCollider::BuildShape(Vec3 scale) const {
    physics::BuiltShape built;
    // A hull needs only vertices, while a concave mesh needs indices too. The returned value then
    // has no shape.
    if (vertices_.empty() || (!convex_ && indices_.empty())) {
        log::Warn("MeshCollider '{}' has no triangles; it stays out of the world",
                  gameObject().name());
        return built;
    }
    // Inverted infinities let the first vertex set both bounds.
    Vec3 lo(math::kInfinity), hi(-math::kInfinity);
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v * scale);
        hi = glm::max(hi, v * scale);
    }
    const Vec3 extent = hi - lo;
    // This is the volume of the scaled bounding box, not of the mesh: extents 2, 1 and 3 give 6,
    // and a flat mesh gives 0.
    built.volume = extent.x * extent.y * extent.z;
    if (convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off the bounds update, which recalcLocalAabb then does once for all
        // points.
        for (const Vec3& v : vertices_)
            hull->addPoint(physics::ToBt(v * scale), false);
        hull->recalcLocalAabb();
        built.shape = std::move(hull);
        return built;
    }
    built.mesh = std::make_unique<btTriangleMesh>(true, false);
    for (size_t i = 0; i + 2 < indices_.size(); i += 3)
        built.mesh->addTriangle(physics::ToBt(vertices_[indices_[i]] * scale),
                                physics::ToBt(vertices_[indices_[i + 1]] * scale),
                                physics::ToBt(vertices_[indices_[i + 2]] * scale));
    // Bullet's shape refers to the triangle mesh without owning it, so built carries both and the
    // mesh must outlive the shape.
    built.shape = std::make_unique<btBvhTriangleMeshShape>(built.mesh.get(), true);
    return built;
}

}  // namespace engine
