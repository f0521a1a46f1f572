/*
 * Collects triangles from repeated calls into one world-space list, with an area index per
 * triangle and a running bounding box. A box becomes eight corners and twelve triangles and takes
 * the same path as loose triangles, so both get the same checks. Input is checked in full before
 * the members change, so a rejected call leaves earlier geometry as it was. Stored indices count
 * from the start of the shared vertex list, not from the vertices of the call that brought them.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/log/Log.h"
#include "engine/nav/NavAreas.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool FiniteMatrix(const Mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

std::string_view OwnerName(std::string_view owner) {
    return owner.empty() ? std::string_view("geometry") : owner;
}

}  // namespace

bool NavGeometry::AddTriangles(std::span<const Vec3> vertices, std::span<const uint32_t> indices,
                               int area, const Mat4& toWorld, std::string_view owner) {
    if (area < 0 || area >= NavAreas::kMaxAreas) {
        log::Warn("Navigation: {} has area {}, which does not exist; left out", OwnerName(owner),
                  area);
        return false;
    }
    if (indices.size() % 3 != 0) {
        log::Warn("Navigation: {} has {} indices, not whole triangles; left out", OwnerName(owner),
                  indices.size());
        return false;
    }
    if (!FiniteMatrix(toWorld)) {
        log::Warn("Navigation: {} has a pose that is not finite; left out", OwnerName(owner));
        return false;
    }
    // Runs before anything is stored: shifted by the base, a bad index could point at vertices of
    // another call.
    for (uint32_t index : indices)
        if (index >= vertices.size()) {
            log::Warn("Navigation: {} has index {} past its {} vertices; left out",
                      OwnerName(owner), index, vertices.size());
            return false;
        }

    const size_t base = vertices_.size();
    // Placed vertices wait here until all have passed the finite test; finite inputs can still
    // overflow to infinity in the multiplication.
    std::vector<Vec3> placed;
    placed.reserve(vertices.size());
    for (Vec3 v : vertices) {
        const Vec3 world = Vec3(toWorld * Vec4(v, 1.0f));
        if (!Finite(world)) {
            log::Warn("Navigation: {} has a vertex that is not finite; left out", OwnerName(owner));
            return false;
        }
        placed.push_back(world);
    }
    // Success with nothing to add: without vertices, an index would already have failed the range
    // check.
    if (placed.empty())
        return true;

    // The bounds start at zero, so the first vertices must replace them or the box would stretch
    // to the origin.
    if (vertices_.empty()) {
        boundsMin_ = placed.front();
        boundsMax_ = placed.front();
    }
    for (Vec3 v : placed) {
        boundsMin_ = glm::min(boundsMin_, v);
        boundsMax_ = glm::max(boundsMax_, v);
    }
    vertices_.insert(vertices_.end(), placed.begin(), placed.end());

    // A mirroring pose turns the winding inside out; swap two corners to keep faces up.
    const bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0.0f;
    // With 8 vertices already stored, triangle 0, 1, 2 becomes 8, 9, 10, or 8, 10, 9 under a
    // mirroring pose.
    for (size_t t = 0; t < indices.size(); t += 3) {
        const uint32_t a = uint32_t(base) + indices[t];
        const uint32_t b = uint32_t(base) + indices[t + 1];
        const uint32_t c = uint32_t(base) + indices[t + 2];
        indices_.insert(indices_.end(), {a, mirrored ? c : b, mirrored ? b : c});
        areas_.push_back(uint8_t(area));
    }
    return true;
}

bool NavGeometry::AddBox(Vec3 center, Vec3 size, int area, const Mat4& toWorld,
                         std::string_view owner) {
    if (!Finite(center) || !Finite(size) || size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) {
        log::Warn("Navigation: {} has a box that is empty or not finite; left out",
                  OwnerName(owner));
        return false;
    }
    const Vec3 h = size * 0.5f;
    // Corners 0 to 3 go round the bottom and 4 to 7 sit above them in the same order; kFaces
    // relies on this numbering.
    const std::array<Vec3, 8> corners = {
        center + Vec3(-h.x, -h.y, -h.z), center + Vec3(h.x, -h.y, -h.z),
        center + Vec3(h.x, -h.y, h.z),   center + Vec3(-h.x, -h.y, h.z),
        center + Vec3(-h.x, h.y, -h.z),  center + Vec3(h.x, h.y, -h.z),
        center + Vec3(h.x, h.y, h.z),    center + Vec3(-h.x, h.y, h.z),
    };
    // Wound so that every face's (b - a) x (c - a) points out of the box.
    static constexpr std::array<uint32_t, 36> kFaces = {
        4, 7, 6, 4, 6, 5,  // top
        0, 1, 2, 0, 2, 3,  // bottom
        0, 4, 5, 0, 5, 1,  // -z
        3, 2, 6, 3, 6, 7,  // +z
        0, 3, 7, 0, 7, 4,  // -x
        1, 5, 6, 1, 6, 2,  // +x
    };
    return AddTriangles(corners, kFaces, area, toWorld, owner);
}

void NavGeometry::Clear() {
    vertices_.clear();
    indices_.clear();
    areas_.clear();
    boundsMin_ = boundsMax_ = Vec3(0.0f);
}

}  // namespace engine
