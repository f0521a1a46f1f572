/*
 * Turns simple solids into one flat-shaded triangle mesh with a colour on each vertex. Box,
 * Extrude, Cylinder, Ring and Cone compute corner points and pass them to Quad or Triangle with a
 * point inside the solid; Rod goes through Cylinder. Triangle uses that point to choose the
 * winding, so the shape methods may list corners in either turning order. Add bypasses this path
 * and copies another mesh's arrays directly. The colour set by Painted or Fixed stays in force for
 * what follows until the next such call, and Build hands over the mesh and starts an empty one.
 */
#include "engine/graphics/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace engine {

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>(std::move(name))) {}

// Alpha is a paint mask here, not opacity: the tint's own alpha is dropped and 1 stored, so the
// vertex takes the material's colour.
void MeshBuilder::Painted(Color tint) {
    color_ = Color(tint.r, tint.g, tint.b, 1.0f);
}

// Alpha 0 keeps the material's colour off these vertices, whatever alpha the caller passed.
void MeshBuilder::Fixed(Color color) {
    color_ = Color(color.r, color.g, color.b, 0.0f);
}

// The four arrays must grow together, since one index addresses all of them.
void MeshBuilder::Vertex(Vec3 p, Vec3 n, Vec2 uv) {
    mesh_->vertices.push_back(p);
    mesh_->normals.push_back(n);
    mesh_->uv.push_back(uv);
    mesh_->colors.push_back(color_);
}

// Corners are never shared between triangles: each gets three new vertices with the face normal,
// which gives the flat shading. `inside` must lie behind the triangle's plane, because its side
// alone decides which way the face points.
void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 n = glm::cross(b - a, c - a);
    // The length is twice the triangle's area; testing it before the division keeps a zero-length
    // normal from becoming NaN.
    const float area = glm::length(n);
    if (area < 1e-9f)
        return;  // degenerate: a cone's tip, a zero-size part
    n /= area;
    // A normal pointing towards `inside` means the winding is backwards. With inside at the
    // origin, a=(0,0,1), b=(0,1,1), c=(1,0,1) give n=(0,0,-1) and a dot product of -1, so b and c
    // swap. Their texture coordinates must swap with them, and n flips to match the new order.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        std::swap(ub, uc);
        n = -n;
    }
    const auto base = static_cast<uint32_t>(mesh_->vertices.size());
    Vertex(a, n, ua);
    Vertex(b, n, ub);
    Vertex(c, n, uc);
    mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
}

// Split along the a-c diagonal. If two neighbouring corners coincide, Triangle drops the empty
// half and the other still stands.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec2 ua, Vec2 ub, Vec2 uc,
                       Vec2 ud) {
    Triangle(a, b, c, inside, ua, ub, uc);
    Triangle(a, c, d, inside, ua, uc, ud);
}

// The hint must not be parallel to the axis, or the cross product would vanish; a nearly vertical
// axis therefore uses kRight. v needs no normalising as long as `axis` has unit length, so callers
// normalise it first. For axis (1,0,0), u is (0,0,1) and v is (0,-1,0).
void MeshBuilder::Basis(Vec3 axis, Vec3& u, Vec3& v) {
    const Vec3 hint = std::abs(axis.y) < 0.9f ? math::kUp : math::kRight;
    u = math::Normalized(glm::cross(axis, hint));
    v = glm::cross(axis, u);
}

void MeshBuilder::Box(Vec3 centre, Vec3 size, Quat rotation) {
    const Vec3 h = size * 0.5f;
    // Corners are rotated about the box's own centre, then moved into place, so `centre` stays
    // inside at any rotation.
    auto at = [&](float x, float y, float z) { return centre + rotation * Vec3(x, y, z); };
    const Vec3 p000 = at(-h.x, -h.y, -h.z), p100 = at(h.x, -h.y, -h.z);
    const Vec3 p010 = at(-h.x, h.y, -h.z), p110 = at(h.x, h.y, -h.z);
    const Vec3 p001 = at(-h.x, -h.y, h.z), p101 = at(h.x, -h.y, h.z);
    const Vec3 p011 = at(-h.x, h.y, h.z), p111 = at(h.x, h.y, h.z);
    const Vec2 u0(0, 0), u1(1, 0), u2(1, 1), u3(0, 1);
    Quad(p000, p100, p110, p010, centre, u0, u1, u2, u3);  // back
    Quad(p001, p101, p111, p011, centre, u0, u1, u2, u3);  // front
    Quad(p000, p001, p011, p010, centre, u0, u1, u2, u3);  // left
    Quad(p100, p101, p111, p110, centre, u0, u1, u2, u3);  // right
    Quad(p010, p110, p111, p011, centre, u0, u1, u2, u3);  // top
    Quad(p000, p100, p101, p001, centre, u0, u1, u2, u3);  // bottom
}

void MeshBuilder::Extrude(const std::vector<Vec2>& outline, float halfWidth, float topHalfWidth,
                          float x) {
    if (outline.size() < 3)
        return;
    float low = outline[0].y, high = outline[0].y;
    Vec2 middle(0.0f);
    for (Vec2 p : outline) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        middle += p;
    }
    middle /= float(outline.size());
    // An outline point holds (z, y), so its x goes to Z. The average of the points lies inside
    // only because the outline is convex; the fans below depend on that too.
    const Vec3 inside(x, middle.y, middle.x);
    // Half-width is interpolated by height: with heights 0 to 1.5 and half-widths 0.8 to 0.6, y =
    // 0.75 gives 0.7. An outline with no height keeps halfWidth.
    auto width = [&](float y) {
        const float t = high > low ? (y - low) / (high - low) : 0.0f;
        return halfWidth + (topHalfWidth - halfWidth) * t;
    };
    auto point = [&](Vec2 p, float side) { return Vec3(x + side * width(p.y), p.y, p.x); };
    // The two flat sides, as fans from the first point.
    for (float side : {-1.0f, 1.0f})
        for (size_t i = 1; i + 1 < outline.size(); ++i)
            Triangle(point(outline[0], side), point(outline[i], side), point(outline[i + 1], side),
                     inside);
    // The walls round the outline.
    float along = 0.0f;
    // The modulo joins the last point back to the first. `along` adds up edge lengths, so a 4 by 1
    // rectangle has its corners at 0, 4, 5 and 9 and closes at 10.
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        const float next = along + glm::length(b - a);
        Quad(point(a, -1.0f), point(b, -1.0f), point(b, 1.0f), point(a, 1.0f), inside,
             Vec2(along, 0.0f), Vec2(next, 0.0f), Vec2(next, 1.0f), Vec2(along, 1.0f));
        along = next;
    }
}

void MeshBuilder::Cylinder(Vec3 centre, Vec3 axis, float radius, float length, int segments) {
    segments = std::max(segments, 3);
    axis = math::Normalized(axis);
    Vec3 u, v;
    Basis(axis, u, v);
    const Vec3 a = centre - axis * (length * 0.5f), b = centre + axis * (length * 0.5f);
    // Called with i = segments for the closing edge, where the angle is a full turn; the texture
    // coordinate then ends at 1 instead of falling back to 0.
    auto rim = [&](int i) {
        const float t = 2.0f * math::kPi * float(i) / float(segments);
        return (u * std::cos(t) + v * std::sin(t)) * radius;
    };
    for (int i = 0; i < segments; ++i) {
        const Vec3 r0 = rim(i), r1 = rim(i + 1);
        const float s0 = float(i) / float(segments), s1 = float(i + 1) / float(segments);
        // The side faces away from the axis: each quad's own inside is the axis beside it.
        Quad(a + r0, a + r1, b + r1, b + r0, centre, Vec2(s0, 0), Vec2(s1, 0), Vec2(s1, 1),
             Vec2(s0, 1));
        // Both caps can use `centre` as the inside point because it lies midway between them.
        Triangle(a, a + r0, a + r1, centre);
        Triangle(b, b + r0, b + r1, centre);
    }
}

void MeshBuilder::Rod(Vec3 from, Vec3 to, float radius, int segments) {
    const Vec3 span = to - from;
    const float length = glm::length(span);
    // Too short to give a direction; returning here avoids dividing by zero below.
    if (length < 1e-5f)
        return;
    Cylinder((from + to) * 0.5f, span / length, radius, length, segments);
}

void MeshBuilder::Ring(Vec3 centre, Vec3 axis, float outerRadius, float innerRadius, float width,
                       int segments) {
    segments = std::max(segments, 3);
    axis = math::Normalized(axis);
    Vec3 u, v;
    Basis(axis, u, v);
    // Offsets along the axis, not points: they are added to rim points that already include
    // `centre`.
    const Vec3 a = -axis * (width * 0.5f), b = axis * (width * 0.5f);
    // The ring's centre would not do as the inside point, since it lies in the hole and the inner
    // wall has to face it. With radii 0.3 and 0.2 the reference sits at 0.25, between the two
    // walls.
    const float mid = (outerRadius + innerRadius) * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float t0 = 2.0f * math::kPi * float(i) / float(segments);
        const float t1 = 2.0f * math::kPi * float(i + 1) / float(segments);
        const Vec3 d0 = u * std::cos(t0) + v * std::sin(t0);
        const Vec3 d1 = u * std::cos(t1) + v * std::sin(t1);
        const float th = (t0 + t1) * 0.5f;
        // Inside this segment of the tube: the middle of its cross-section.
        const Vec3 inside = centre + (u * std::cos(th) + v * std::sin(th)) * mid;
        const Vec3 o0 = centre + d0 * outerRadius, o1 = centre + d1 * outerRadius;
        const Vec3 i0 = centre + d0 * innerRadius, i1 = centre + d1 * innerRadius;
        Quad(o0 + a, o1 + a, o1 + b, o0 + b, inside);  // tread
        Quad(i0 + a, i1 + a, i1 + b, i0 + b, inside);  // inner wall
        Quad(o0 + a, o1 + a, i1 + a, i0 + a, inside);  // side walls
        Quad(o0 + b, o1 + b, i1 + b, i0 + b, inside);
    }
}

void MeshBuilder::Cone(Vec3 base, float radius, float height, float topRadius, int segments) {
    segments = std::max(segments, 3);
    const Vec3 top = base + Vec3(0.0f, height, 0.0f);
    // A point on the axis 30% of the way up, so above the base and below the top: for height 2 it
    // is 0.6 above the base.
    const Vec3 inside = base + Vec3(0.0f, height * 0.3f, 0.0f);
    for (int i = 0; i < segments; ++i) {
        const float t0 = 2.0f * math::kPi * float(i) / float(segments);
        const float t1 = 2.0f * math::kPi * float(i + 1) / float(segments);
        const Vec3 d0(std::cos(t0), 0.0f, std::sin(t0)), d1(std::cos(t1), 0.0f, std::sin(t1));
        Triangle(base, base + d0 * radius, base + d1 * radius, inside);
        if (topRadius > 0.0f) {
            Quad(base + d0 * radius, base + d1 * radius, top + d1 * topRadius, top + d0 * topRadius,
                 inside);
            Triangle(top, top + d0 * topRadius, top + d1 * topRadius, inside);
        } else {
            // With no top radius the upper edge shrinks to one point, so a single triangle closes
            // the side and no top disc is needed.
            Triangle(base + d0 * radius, base + d1 * radius, top, inside);
        }
    }
}

// Triangle order is copied unchanged, so a mirroring transform would turn the faces inside out.
void MeshBuilder::Add(const Mesh& part, const Mat4& transform) {
    // Taken before anything is appended: the part's indices start at 0 and must be shifted past
    // the vertices already here.
    const auto base = static_cast<uint32_t>(mesh_->vertices.size());
    // The inverse transpose keeps normals square to their surfaces under scaling; the 3x3 part
    // leaves out the translation.
    const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        mesh_->vertices.push_back(Vec3(transform * Vec4(part.vertices[i], 1.0f)));
        mesh_->normals.push_back(
            math::Normalized(turn * (i < part.normals.size() ? part.normals[i] : math::kUp)));
        mesh_->uv.push_back(i < part.uv.size() ? part.uv[i] : Vec2(0.0f));
        // A part without colours takes the current Painted or Fixed colour. The fallbacks here
        // keep the arrays equal in length.
        mesh_->colors.push_back(i < part.colors.size() ? part.colors[i] : color_);
    }
    for (uint32_t index : part.triangles)
        mesh_->triangles.push_back(base + index);
}

std::shared_ptr<Mesh> MeshBuilder::Build() {
    // Ownership moves to the caller, so later parts cannot alter the returned mesh. mesh_ is null
    // until it is replaced below, and the replacement keeps the name but gets its own id. The
    // current colour carries over.
    std::shared_ptr<Mesh> mesh = std::move(mesh_);
    mesh->RecalculateBounds();
    mesh->MarkModified();
    mesh_ = std::make_shared<Mesh>(mesh->name);
    return mesh;
}

}  // namespace engine
