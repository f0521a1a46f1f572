#pragma once

#include "engine/core/Types.h"

#include <vector>

namespace engine {
class Engine;
}

namespace citydrive::content {

struct CityLayout;
struct FurniturePlacements;

// A way kept free of furniture: within `radius` of the level segment `from`-`to`.
struct FurnitureClearway {
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    float radius = 0.0f;
};

// The ways kept clear round every spawn place: the player's start and the parked vehicles',
// from a little ahead of each to where its camera stands behind it, so the first view shows
// the character or the vehicle and the street.
std::vector<FurnitureClearway> SpawnClearways(const CityLayout& city,
                                              const FurniturePlacements& place);

// Street lamps, trees, benches, bins and hydrants round every block's pavement, as the
// placements file spaces them. The kinds impacts.json names as knockable stand each on its
// own, with colliders, and come loose when hit (the walkers' mesh is baked without them); the
// rest (the trees) is one merged mesh per block, shared by every block of the same size (but
// those by a spawn place), so the city's adds few draw calls.
void PlaceStreetFurniture(engine::Engine& engine, const CityLayout& city);

}  // namespace citydrive::content
