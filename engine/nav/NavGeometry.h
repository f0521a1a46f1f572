#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// World-space triangles that a navigation mesh is baked from, each with an area index (see
// NavAreas). A triangle (a, b, c) faces along (b - a) x (c - a); only faces that look up can
// be walked on, so a closed walkable box is walkable on its top and not inside. Where surfaces
// of two walkable areas lie at the same height, the higher area index wins.
class NavGeometry {
  public:
    // Appends triangles given in the local space of `toWorld` (a mirroring transform keeps
    // them facing the same way). Nothing is added, and a warning naming `owner` is logged,
    // when a vertex is not finite, an index is out of range or the area is unknown.
    bool AddTriangles(std::span<const Vec3> vertices, std::span<const uint32_t> indices, int area,
                      const Mat4& toWorld = Mat4(1.0f), std::string_view owner = {});
    // A box of `size` centred at `center`, in the local space of `toWorld`.
    bool AddBox(Vec3 center, Vec3 size, int area, const Mat4& toWorld = Mat4(1.0f),
                std::string_view owner = {});
    void Clear();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    // One per triangle.
    const std::vector<uint8_t>& areas() const { return areas_; }
    size_t triangleCount() const { return areas_.size(); }
    bool empty() const { return areas_.empty(); }
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

  private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint8_t> areas_;
    Vec3 boundsMin_{0.0f};
    Vec3 boundsMax_{0.0f};
};

}  // namespace engine
