/*
 * Collects road paint as flat quads in a single mesh. Dashed lines are split into strips, and each
 * accepted strip appends its corners and indices to the mesh, which the first one creates. Finish
 * names the mesh and refreshes its bounds, so call it after the last strip.
 */
#include "content/city/CityMarkings.h"

#include <cmath>

namespace citydrive::content {

using engine::Vec3;

void CityMarkings::AddStrip(Vec3 centre, Vec3 along, float length, float width) {
    along.y = 0.0f;
    // Must come before normalize, which would divide by zero for a vertical direction.
    if (length <= 0.0f || width <= 0.0f || glm::dot(along, along) < 1e-12f)
        return;
    along = glm::normalize(along);
    if (!mesh_)
        mesh_ = std::make_shared<engine::Mesh>("Markings");
    // Wound so that cross(b - a, c - a) points up, the side the camera sees.
    const Vec3 across(along.z, 0.0f, -along.x);
    const Vec3 c(centre.x, centre.y + kLift, centre.z);
    const Vec3 l = along * (length * 0.5f), w = across * (width * 0.5f);
    const Vec3 corners[4] = {c - l - w, c - l + w, c + l + w, c + l - w};
    const bool upward = glm::cross(corners[1] - corners[0], corners[2] - corners[0]).y > 0.0f;
    // Taken before the corners are pushed, so the indices below point at this quad's own vertices.
    const auto base = static_cast<uint32_t>(mesh_->vertices.size());
    for (int i = 0; i < 4; ++i) {
        mesh_->vertices.push_back(corners[i]);
        mesh_->normals.emplace_back(0.0f, 1.0f, 0.0f);
        mesh_->uv.emplace_back(i == 2 || i == 3 ? 1.0f : 0.0f, i == 1 || i == 2 ? 1.0f : 0.0f);
    }
    const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    const uint32_t flipped[6] = {0, 2, 1, 0, 3, 2};
    for (uint32_t index : upward ? order : flipped)
        mesh_->triangles.push_back(base + index);
}

void CityMarkings::AddDashes(Vec3 from, Vec3 to, float width, float dash, float gap) {
    const Vec3 span = to - from;
    const float length = glm::length(span);
    if (length <= 0.0f || dash <= 0.0f)
        return;
    const Vec3 along = span / length;
    const float period = dash + std::max(0.0f, gap);
    // Centred, so the painted pattern looks the same from both ends.
    const int count = std::max(1, static_cast<int>((length + gap) / period));
    // For a 10 m line, dash 2 and gap 1 give period 3 and 3 dashes over 8 m, centred at 2, 5 and
    // 8.
    const float used = float(count) * period - gap;
    const float first = (length - used) * 0.5f + dash * 0.5f;
    for (int i = 0; i < count; ++i)
        AddStrip(from + along * (first + float(i) * period), along, std::min(dash, length), width);
}

std::shared_ptr<engine::Mesh> CityMarkings::Finish(std::string name) {
    if (!mesh_)
        return nullptr;
    mesh_->name = std::move(name);
    mesh_->RecalculateBounds();
    mesh_->MarkModified();
    // The mesh stays shared: strips added later still land in it and need another Finish.
    return mesh_;
}

}  // namespace citydrive::content
