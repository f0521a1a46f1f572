#pragma once

#include "engine/physics/Collider.h"

#include <cstdint>
#include <vector>

namespace engine {

// Triangles in the object's own space. A concave mesh is static only: under a rigid body it is
// refused with a warning. A convex one (the hull of the vertices) may move with a body.
class MeshCollider final : public Collider {
  public:
    // Three indices per triangle; out-of-range indices and incomplete triangles are refused.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

  protected:
    physics::BuiltShape BuildShape(Vec3 scale) const override;
    bool staticOnly() const override { return !convex_; }

  private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    bool convex_ = false;
};

}  // namespace engine
