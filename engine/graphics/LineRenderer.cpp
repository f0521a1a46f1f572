/*
 * Stores a line's points and works out their world positions and bounds. WorldPositions converts
 * the points when they are kept in local space, and bounds builds on it, so both settings of
 * useWorldSpace give a world-space box.
 */
#include "engine/graphics/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<size_t>(std::max(0, count)), Vec3(0.0f));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
    // With no points every index is refused; GetPosition answers a bad index with zero and no
    // error line.
    if (index < 0 || index >= positionCount()) {
        log::Error("LineRenderer '{}': point {} is outside 0..{}", name(), index,
                   positionCount() - 1);
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return Vec3(0.0f);
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    if (useWorldSpace)
        return positions_;
    std::vector<Vec3> out;
    out.reserve(positions_.size());
    for (const Vec3& p : positions_)
        out.push_back(transform().TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vec3> points = WorldPositions();
    if (points.empty())
        return Bounds(transform().position(), Vec3(0.0f));
    // Starting at the first point keeps the origin out: points at x = 5 and x = 8 span 5..8, not
    // 0..8.
    Bounds box(points.front(), Vec3(0.0f));
    for (const Vec3& p : points)
        box.Encapsulate(p);
    // The points have no thickness, so the wider end stands for the whole ribbon.
    box.Expand(std::max(startWidth, endWidth) * widthMultiplier);
    return box;
}

}  // namespace engine
