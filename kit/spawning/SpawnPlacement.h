#pragma once

#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/math/Math.h"
#include "engine/nav/NavAreas.h"

#include <optional>
#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace kit {

// Where a member may appear: the point tested for room and view (on the ground), the way it
// faces, and, for placements that have them, the lane or point it came from and how far along.
struct SpawnSpot {
    engine::Vec3 position{0.0f};
    engine::Quat rotation = engine::math::Identity();
    int index = -1;
    float along = 0.0f;
};

// The ring round the spawner's centre that new members appear in, on the ground plane.
struct SpawnArea {
    engine::Vec3 centre{0.0f};
    float nearest = 0.0f;
    float farthest = 0.0f;
};

// A placement policy: where a pooled spawner looks for spots. Prepare runs once per round of
// tries (each spawn call), Propose once per try; every random draw of a try goes through
// engine::Random, so a seed repeats the placement.
class SpawnPlacement {
  public:
    virtual ~SpawnPlacement() = default;
    // Readies a round of tries in `area`; false when nothing there can hold a member.
    virtual bool Prepare(const SpawnArea& area) = 0;
    // One try: a spot to test, or none this try.
    virtual std::optional<SpawnSpot> Propose(const SpawnArea& area) = 0;
};

// Fixed points (a scene's hand-placed spots): a try picks one of the live points inside the
// ring, facing the way the point faces; `index` is its place in `points`.
class FixedPointPlacement final : public SpawnPlacement {
  public:
    std::vector<engine::Ref<engine::Transform>> points;

    bool Prepare(const SpawnArea& area) override;
    std::optional<SpawnSpot> Propose(const SpawnArea& area) override;

  private:
    std::vector<int> inRing_;
};

// Points on the navigation mesh (where people walk): a try draws a point in the square that
// holds the ring and takes the nearest mesh point within `searchDistance` on `areaMask`.
// Until the engine's navigation system has a mesh (it may still be baking) there is no spot.
class NavMeshPlacement final : public SpawnPlacement {
  public:
    explicit NavMeshPlacement(engine::Engine& engine) : engine_(engine) {}

    float searchDistance = 10.0f;
    int areaMask = engine::NavAreas::kAllAreas;

    bool Prepare(const SpawnArea& area) override;
    std::optional<SpawnSpot> Propose(const SpawnArea& area) override;

  private:
    engine::Engine& engine_;
};

// Ground-plane distance, the measure of every ring.
float FlatDistance(engine::Vec3 a, engine::Vec3 b);

}  // namespace kit
