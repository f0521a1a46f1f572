/*
 * Proposes spots along traffic lanes: Prepare keeps the lanes that can reach into the ring, and
 * Propose draws one of them and a point on it, which may still lie outside the ring.
 */
#include "kit/traffic/LanePlacement.h"

#include "engine/math/Random.h"
#include "kit/traffic/TrafficNetwork.h"

#include <algorithm>

namespace kit {
namespace {

namespace math = engine::math;
using engine::Vec3;

// Nearest ground-plane distance from `point` to the lane's centre line.
float FlatDistanceToLane(const TrafficLane& lane, Vec3 point) {
    Vec3 along = lane.end - lane.start;
    along.y = 0.0f;
    Vec3 rel = point - lane.start;
    rel.y = 0.0f;
    const float length2 = glm::dot(along, along);
    // Clamped to the lane's ends; a lane with no length is measured from its start.
    const float t = length2 > 0.0f ? math::Clamp01(glm::dot(rel, along) / length2) : 0.0f;
    return glm::length(rel - along * t);
}

}  // namespace

bool LanePlacement::Prepare(const SpawnArea& area) {
    lanes_.clear();
    if (!network)
        return false;
    for (int i = 0; i < network->laneCount(); ++i) {
        const TrafficLane& lane = network->lane(i);
        // The point of a straight lane farthest from the centre is one of its ends, so a lane
        // wholly inside the inner radius is dropped.
        if (FlatDistanceToLane(lane, area.centre) <= area.farthest &&
            std::max(FlatDistance(lane.start, area.centre), FlatDistance(lane.end, area.centre)) >=
                area.nearest)
            lanes_.push_back(i);
    }
    return !lanes_.empty();
}

std::optional<SpawnSpot> LanePlacement::Propose(const SpawnArea&) {
    if (lanes_.empty() || !network)
        return std::nullopt;
    const int index = lanes_[size_t(engine::Random::Range(0, int(lanes_.size())))];
    const TrafficLane& lane = network->lane(index);
    // Capped at half the lane: 10 long with a margin of 8 gives 5, the middle.
    const float margin = std::min(endMargin, lane.length * 0.5f);
    const float along = engine::Random::Range(margin, lane.length - margin);
    return SpawnSpot{lane.PointAt(along), math::LookRotation(lane.direction), index, along};
}

}  // namespace kit
