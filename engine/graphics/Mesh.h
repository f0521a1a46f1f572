#pragma once

#include "engine/graphics/Bounds.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Plane, Quad, Cone };

const char* PrimitiveName(PrimitiveType type);

// Triangle geometry on the CPU. Front faces wind so that cross(b - a, c - a) points along the
// outward normal; the presentation culls the other side.
class Mesh {
  public:
    explicit Mesh(std::string name = "Mesh");

    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    // Optional, one per vertex: rgb multiplies the surface; alpha says how much of the
    // material's colour the vertex takes (1: painted with it, 0: keeps its own colour, as a
    // car's glass and tyres do whatever the paint). Without colours every vertex is painted.
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;  // three indices per triangle

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Call after changing the arrays so cached copies (GPU buffers) are refreshed.
    void MarkModified() { ++revision_; }
    uint64_t revision() const { return revision_; }
    // Unique for the run, never reused: safe as a cache key.
    uint64_t id() const { return id_; }

    // The shared, immutable built-in shapes, made once each. Sizes: cube 1 m; sphere 1 m across;
    // cylinder and capsule 2 m tall and 1 m across, standing on Y; plane 10 x 10 m facing +Y;
    // quad 1 x 1 m facing -Z; cone 1 m tall with a 1 m base, apex up. All centred on the origin.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    // A fresh copy of a built-in shape, to modify.
    static std::shared_ptr<Mesh> BuildPrimitive(PrimitiveType type);

  private:
    Bounds bounds_;
    uint64_t revision_ = 0;
    uint64_t id_;
};

}  // namespace engine
