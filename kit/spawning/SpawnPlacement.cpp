/*
 * Proposes spots for new members, from fixed points or from the navigation mesh. Prepare must run
 * before a round of Propose calls, since the fixed points in range are gathered there. The results
 * are only candidates, which the caller still has to test.
 */
#include "kit/spawning/SpawnPlacement.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/nav/NavSystem.h"

namespace kit {

// Height is left out: (3, 10, 4) is 5 from the origin.
float FlatDistance(engine::Vec3 a, engine::Vec3 b) {
    return glm::length(engine::Vec3(a.x - b.x, 0.0f, a.z - b.z));
}

bool FixedPointPlacement::Prepare(const SpawnArea& area) {
    inRing_.clear();
    for (int i = 0; i < int(points.size()); ++i)
        if (const engine::Transform* point = points[size_t(i)].Get()) {
            const float d = FlatDistance(point->position(), area.centre);
            if (d >= area.nearest && d <= area.farthest)
                inRing_.push_back(i);
        }
    return !inRing_.empty();
}

std::optional<SpawnSpot> FixedPointPlacement::Propose(const SpawnArea&) {
    if (inRing_.empty())
        return std::nullopt;
    // Drawn from the list Prepare made, so `points` must not shrink in between; a point destroyed
    // since then gives no spot.
    const int index = inRing_[size_t(engine::Random::Range(0, int(inRing_.size())))];
    const engine::Transform* point = points[size_t(index)].Get();
    if (!point)
        return std::nullopt;
    return SpawnSpot{point->position(), point->rotation(), index, 0.0f};
}

bool NavMeshPlacement::Prepare(const SpawnArea& area) {
    const engine::NavSystem* nav = engine::NavSystem::Of(engine_);
    return area.farthest > 0.0f && nav && nav->navMesh() && !nav->navMesh()->empty();
}

std::optional<SpawnSpot> NavMeshPlacement::Propose(const SpawnArea& area) {
    const engine::NavSystem* nav = engine::NavSystem::Of(engine_);
    if (!nav)
        return std::nullopt;
    // Two statements: the draws keep their order whatever the compiler does with arguments.
    const float x = engine::Random::Range(-area.farthest, area.farthest);
    const float z = engine::Random::Range(-area.farthest, area.farthest);
    // The square's corners lie outside the ring: with a radius of 120, an offset of (100, 100) is
    // about 141 away.
    const engine::Vec3 drawn = area.centre + engine::Vec3(x, 0.0f, z);
    const auto hit = nav->SamplePosition(drawn, searchDistance, areaMask);
    if (!hit)
        return std::nullopt;
    // Facing a random way, as people standing about do.
    const float yaw = engine::Random::Range(0.0f, 360.0f);
    // The yaw is drawn only after a hit, so a miss uses two draws and a hit three.
    return SpawnSpot{hit->position, engine::math::Euler(0.0f, yaw, 0.0f), -1, 0.0f};
}

}  // namespace kit
