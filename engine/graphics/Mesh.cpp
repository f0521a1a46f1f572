#include "engine/graphics/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

std::atomic<uint64_t> nextMeshId{1};

constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 16;     // pole to pole on a sphere

uint32_t Index(const Mesh& m) {
    return static_cast<uint32_t>(m.vertices.size());
}

void AddVertex(Mesh& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
}

// A flat rectangle facing n: `right` and `up` are its half-axes as seen from the front.
void AddFace(Mesh& m, Vec3 center, Vec3 right, Vec3 up, Vec3 n, int cells = 1) {
    const uint32_t base = Index(m);
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float s = float(i) / cells, t = float(j) / cells;
            AddVertex(m, center + right * (2.0f * s - 1.0f) + up * (2.0f * t - 1.0f), n,
                      Vec2(s, t));
        }
    const uint32_t row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const uint32_t p00 = base + j * row + i, p10 = p00 + 1;
            const uint32_t p01 = p00 + row, p11 = p01 + 1;
            m.triangles.insert(m.triangles.end(), {p00, p01, p10, p10, p01, p11});
        }
}

// One point of a profile turned about Y: radius and height, and the normal in the (r, y) plane.
struct ProfilePoint {
    float radius, y;
    float normalR, normalY;
};

// A surface of revolution from a profile listed bottom to top. The seam is duplicated so the
// texture wraps once around.
void AddLathe(Mesh& m, const std::vector<ProfilePoint>& profile) {
    const uint32_t base = Index(m);
    const uint32_t ring = kSegments + 1;
    for (size_t k = 0; k < profile.size(); ++k) {
        const ProfilePoint& p = profile[k];
        for (int j = 0; j <= kSegments; ++j) {
            const float a = 2.0f * math::kPi * float(j) / kSegments;
            const float c = std::cos(a), s = std::sin(a);
            AddVertex(m, Vec3(p.radius * c, p.y, p.radius * s),
                      math::Normalized(Vec3(p.normalR * c, p.normalY, p.normalR * s)),
                      Vec2(float(j) / kSegments, float(k) / float(profile.size() - 1)));
        }
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const bool lowPinched = profile[k].radius == 0.0f;
        const bool highPinched = profile[k + 1].radius == 0.0f;
        for (int j = 0; j < kSegments; ++j) {
            const uint32_t a = base + uint32_t(k) * ring + j, b = a + 1;
            const uint32_t c = a + ring, d = c + 1;
            if (!highPinched)
                m.triangles.insert(m.triangles.end(), {b, c, d});
            if (!lowPinched)
                m.triangles.insert(m.triangles.end(), {a, c, b});
        }
    }
}

// A flat disc at height y facing up (+Y) or down.
void AddDisc(Mesh& m, float radius, float y, bool facingUp) {
    const Vec3 n(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    const uint32_t center = Index(m);
    AddVertex(m, Vec3(0.0f, y, 0.0f), n, Vec2(0.5f));
    for (int j = 0; j <= kSegments; ++j) {
        const float a = 2.0f * math::kPi * float(j) / kSegments;
        const float c = std::cos(a), s = std::sin(a);
        AddVertex(m, Vec3(radius * c, y, radius * s), n, Vec2(0.5f + 0.5f * c, 0.5f + 0.5f * s));
    }
    for (int j = 0; j < kSegments; ++j) {
        const uint32_t p0 = center + 1 + j, p1 = p0 + 1;
        if (facingUp)
            m.triangles.insert(m.triangles.end(), {center, p1, p0});
        else
            m.triangles.insert(m.triangles.end(), {center, p0, p1});
    }
}

// Half a sphere's profile (bottom or top hemisphere), centred at height cy.
void AppendHemisphere(std::vector<ProfilePoint>& out, float radius, float cy, bool top) {
    const int steps = kRings / 2;
    for (int k = 0; k <= steps; ++k) {
        // Latitude from -90 (bottom pole) to 0 for the lower half, 0 to 90 for the upper.
        const float lat = (top ? float(k) / steps : float(k) / steps - 1.0f) * 0.5f * math::kPi;
        const float cr = std::cos(lat), sy = std::sin(lat);
        out.push_back({k == (top ? steps : 0) ? 0.0f : radius * cr, cy + radius * sy, cr, sy});
    }
}

void BuildCube(Mesh& m) {
    const float h = 0.5f;
    const Vec3 X(h, 0, 0), Y(0, h, 0), Z(0, 0, h);
    // Each face: centre, right and up as seen from outside, normal.
    AddFace(m, X, Z, Y, Vec3(1, 0, 0));
    AddFace(m, -X, -Z, Y, Vec3(-1, 0, 0));
    AddFace(m, Z, -X, Y, Vec3(0, 0, 1));
    AddFace(m, -Z, X, Y, Vec3(0, 0, -1));
    AddFace(m, Y, X, Z, Vec3(0, 1, 0));
    AddFace(m, -Y, -X, Z, Vec3(0, -1, 0));
}

void BuildSphere(Mesh& m) {
    std::vector<ProfilePoint> profile;
    AppendHemisphere(profile, 0.5f, 0.0f, false);
    profile.pop_back();  // the equator is the first point of the upper half too
    AppendHemisphere(profile, 0.5f, 0.0f, true);
    AddLathe(m, profile);
}

void BuildCylinder(Mesh& m) {
    AddLathe(m, {{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}});
    AddDisc(m, 0.5f, 1.0f, true);
    AddDisc(m, 0.5f, -1.0f, false);
}

void BuildCapsule(Mesh& m) {
    std::vector<ProfilePoint> profile;
    AppendHemisphere(profile, 0.5f, -0.5f, false);
    AppendHemisphere(profile, 0.5f, 0.5f, true);
    AddLathe(m, profile);
}

void BuildCone(Mesh& m) {
    // Slant normal: perpendicular to the side, which rises 1 m over 0.5 m of radius.
    const float nr = 1.0f, ny = 0.5f;
    AddLathe(m, {{0.5f, -0.5f, nr, ny}, {0.0f, 0.5f, nr, ny}});
    AddDisc(m, 0.5f, -0.5f, false);
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Cube:
            return "Cube";
        case PrimitiveType::Sphere:
            return "Sphere";
        case PrimitiveType::Cylinder:
            return "Cylinder";
        case PrimitiveType::Capsule:
            return "Capsule";
        case PrimitiveType::Plane:
            return "Plane";
        case PrimitiveType::Quad:
            return "Quad";
        case PrimitiveType::Cone:
            return "Cone";
    }
    return "Mesh";
}

Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(nextMeshId++) {}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0.0f));
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // The unnormalised cross product weights each face by its area.
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
        n = math::Normalized(n);
}

std::shared_ptr<Mesh> Mesh::BuildPrimitive(PrimitiveType type) {
    auto mesh = std::make_shared<Mesh>(PrimitiveName(type));
    switch (type) {
        case PrimitiveType::Cube:
            BuildCube(*mesh);
            break;
        case PrimitiveType::Sphere:
            BuildSphere(*mesh);
            break;
        case PrimitiveType::Cylinder:
            BuildCylinder(*mesh);
            break;
        case PrimitiveType::Capsule:
            BuildCapsule(*mesh);
            break;
        case PrimitiveType::Plane:
            AddFace(*mesh, Vec3(0.0f), Vec3(5, 0, 0), Vec3(0, 0, 5), Vec3(0, 1, 0), 10);
            break;
        case PrimitiveType::Quad:
            AddFace(*mesh, Vec3(0.0f), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, -1));
            break;
        case PrimitiveType::Cone:
            BuildCone(*mesh);
            break;
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // Built on first use and shared, so every cube in the city is the same mesh and the
    // presentation can draw them together.
    static const std::array<std::shared_ptr<const Mesh>, 7> shapes = [] {
        std::array<std::shared_ptr<const Mesh>, 7> all;
        for (int i = 0; i < 7; ++i)
            all[i] = BuildPrimitive(static_cast<PrimitiveType>(i));
        return all;
    }();
    return shapes[static_cast<size_t>(type)];
}

}  // namespace engine
