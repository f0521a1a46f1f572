/*
 * Keeps a fixed ring of marks and draws them as one mesh with a quad per slot. A wheel passes back
 * the index it got last time, and AddSkidMark joins the new point to that mark, writes the slot's
 * quad and moves the ring on. The mesh never grows: only vertex positions change, and LateUpdate
 * refreshes it once per frame however many marks were laid.
 */
#include "kit/car/CarSkidMarks.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

CarSkidMarks::CarSkidMarks(int maxMarks)
    // Two at least, so a trail's last mark is never the slot its next one overwrites.
    : marks_(size_t(std::max(maxMarks, 2))), mesh_(std::make_shared<engine::Mesh>("SkidMarks")) {
    const size_t n = marks_.size();
    // All corners start on one point, so unused quads have no area and draw nothing.
    mesh_->vertices.assign(n * 4, Vec3(0.0f));
    mesh_->normals.assign(n * 4, math::kUp);
    mesh_->uv.resize(n * 4);
    mesh_->triangles.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        // Each slot owns four vertices in a row: slot 2 starts at 8 and its triangles are 8, 10, 9
        // and 9, 10, 11.
        const uint32_t b = uint32_t(i * 4);
        mesh_->uv[i * 4 + 0] = {0.0f, 0.0f};
        mesh_->uv[i * 4 + 1] = {1.0f, 0.0f};
        mesh_->uv[i * 4 + 2] = {0.0f, 1.0f};
        mesh_->uv[i * 4 + 3] = {1.0f, 1.0f};
        // Wound to face up: (from left, to left, from right) and (from right, to left, to right).
        const uint32_t tris[6] = {b, b + 2, b + 1, b + 1, b + 2, b + 3};
        std::copy(std::begin(tris), std::end(tris), mesh_->triangles.begin() + long(i * 6));
    }
    mesh_->RecalculateBounds();
}

void CarSkidMarks::Awake() {
    engine::GameObject& go = gameObject();
    auto* filter = go.GetComponent<engine::MeshFilter>();
    if (!filter)
        filter = go.AddComponent<engine::MeshFilter>();
    filter->sharedMesh = mesh_;
    auto* renderer = go.GetComponent<engine::MeshRenderer>();
    if (!renderer)
        renderer = go.AddComponent<engine::MeshRenderer>();
    // A material chosen for the renderer is kept; only the engine's default is replaced.
    if (renderer->sharedMaterial() == engine::Renderer::DefaultMaterial()) {
        auto rubber = std::make_shared<engine::Material>("SkidMarks");
        rubber->color = engine::Color(0.05f, 0.05f, 0.05f, 0.65f);
        rubber->blendMode = engine::BlendMode::Transparent;
        renderer->SetSharedMaterial(rubber);
    }
    renderer->castShadows = false;
}

void CarSkidMarks::OnEnable() {
    ShowRenderer(true);
}

void CarSkidMarks::OnDisable() {
    ShowRenderer(false);
}

void CarSkidMarks::ShowRenderer(bool show) {
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->SetEnabled(show);
}

int CarSkidMarks::AddSkidMark(Vec3 position, Vec3 normal, int lastIndex) {
    if (!isActiveAndEnabled())
        return -1;
    Vec3 up = math::Normalized(normal);
    if (up == Vec3(0.0f))
        up = math::kUp;
    const Vec3 point = position + up * groundOffset;
    Mark* from = nullptr;
    // An index out of range, or one kept from before Clear, finds no used mark and starts a new
    // trail.
    if (lastIndex >= 0 && lastIndex < maxMarks() && marks_[size_t(lastIndex)].used)
        from = &marks_[size_t(lastIndex)];
    // Returning the old index keeps the trail's end in place, so short steps add up until they
    // reach minDistance.
    if (from && math::Distance(from->position, point) < minDistance)
        return lastIndex;

    Mark mark;
    mark.position = point;
    mark.used = true;
    const float half = markWidth * 0.5f;
    if (from) {
        // With up along +Y and travel along +Z this gives +X. A step straight along the normal has
        // no sideways direction and takes the fixed one.
        Vec3 right = math::Normalized(glm::cross(up, point - from->position));
        if (right == Vec3(0.0f))
            right = math::kRight;
        mark.left = point - right * half;
        mark.right = point + right * half;
        if (from->start) {  // the trail's first point learns its direction only now
            from->left = from->position - right * half;
            from->right = from->position + right * half;
            from->start = false;
        }
    } else {
        mark.left = mark.right = point;
        mark.start = true;
    }

    const int index = next_;
    // Comes after the start mark's edges are set, since the quad copies them. Because quads hold
    // copies, reusing a slot later does not distort the piece that followed it.
    WriteQuad(index, from, mark);
    marks_[size_t(index)] = mark;
    next_ = (next_ + 1) % maxMarks();
    count_ = std::min(count_ + 1, maxMarks());
    dirty_ = true;
    return index;
}

void CarSkidMarks::WriteQuad(int index, const Mark* from, const Mark& to) {
    Vec3* v = &mesh_->vertices[size_t(index) * 4];
    if (!from) {
        // Collapsing the quad also wipes the old piece that this slot was showing.
        std::fill(v, v + 4, to.position);  // a trail's first point: nothing to draw yet
        return;
    }
    // The order must match the triangles laid out in the constructor: from left, from right, to
    // left, to right.
    v[0] = from->left;
    v[1] = from->right;
    v[2] = to.left;
    v[3] = to.right;
}

void CarSkidMarks::Clear() {
    std::fill(marks_.begin(), marks_.end(), Mark{});
    std::fill(mesh_->vertices.begin(), mesh_->vertices.end(), Vec3(0.0f));
    next_ = 0;
    count_ = 0;
    dirty_ = true;
}

void CarSkidMarks::LateUpdate() {
    if (!dirty_)
        return;
    mesh_->RecalculateBounds();
    mesh_->MarkModified();
    dirty_ = false;
}

}  // namespace kit
