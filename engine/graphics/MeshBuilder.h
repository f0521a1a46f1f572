#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/ui/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Builds low-poly models out of simple solids, flat shaded, each vertex carrying the colour
// of its part (see Mesh::colors): a whole vehicle's bodywork, glass and trim in one mesh, so
// it is one draw however many parts it has. Every face winds outward (cross(b - a, c - a)
// along the outward normal), so back faces are culled as for the built-in shapes.
class MeshBuilder {
  public:
    explicit MeshBuilder(std::string name);

    // What the next parts look like: painted with the material's colour (times `tint`), or a
    // fixed colour of their own.
    void Painted(Color tint = colors::kWhite);
    void Fixed(Color color);

    // A box, optionally turned.
    void Box(Vec3 centre, Vec3 size, Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A convex side outline in the (z, y) plane, given in either turning order, pushed out
    // across X from -halfWidth to +halfWidth, its top edges drawn in to `topHalfWidth` at
    // the outline's highest point (a cabin's sloping sides). Side-wall texture coordinates
    // run along the outline in metres.
    void Extrude(const std::vector<Vec2>& outlineZY, float halfWidth, float topHalfWidth,
                 float x = 0.0f);
    // A solid round bar or disc along `axis` (unit length), `length` long.
    void Cylinder(Vec3 centre, Vec3 axis, float radius, float length, int segments = 12);
    // A bar from one point to another.
    void Rod(Vec3 from, Vec3 to, float radius, int segments = 6);
    // A tyre: a tube `width` wide along `axis` between two radii.
    void Ring(Vec3 centre, Vec3 axis, float outerRadius, float innerRadius, float width,
              int segments = 16);
    // A cone (or a cut one, with `topRadius` > 0) standing on `base` along +Y.
    void Cone(Vec3 base, float radius, float height, float topRadius = 0.0f, int segments = 8);

    // Another model's triangles, moved by `transform` (rotation, translation and uniform
    // scale), with their own colours: many small props merged into one mesh, one draw.
    void Add(const Mesh& part, const Mat4& transform);

    size_t vertexCount() const { return mesh_->vertices.size(); }
    // The finished mesh, with its bounds; the builder is empty afterwards.
    std::shared_ptr<Mesh> Build();

  private:
    // A flat triangle, turned to face away from `inside`.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Vec2 ua = {}, Vec2 ub = {}, Vec2 uc = {});
    // A flat quad (a b c d around its edge), turned to face away from `inside`.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec2 ua = {}, Vec2 ub = {}, Vec2 uc = {},
              Vec2 ud = {});
    void Vertex(Vec3 p, Vec3 n, Vec2 uv);
    // Two unit vectors square to `axis` and to each other.
    static void Basis(Vec3 axis, Vec3& u, Vec3& v);

    std::shared_ptr<Mesh> mesh_;
    Color color_ = colors::kWhite;
};

}  // namespace engine
