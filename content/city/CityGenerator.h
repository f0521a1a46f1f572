#pragma once

#include "content/city/CityLayout.h"

#include "engine/ui/Color.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace citydrive::content {

// Another dress for the whole city (a challenge mode's district): the land, the lawns, the
// pavements, the trees' leaves and the buildings' facades (cycled over the facade slots, so
// the city's shape and its draws stay the same whatever the theme).
struct CityLook {
    engine::Color ground{1.0f};
    engine::Color lawn{1.0f};
    engine::Color pavement{1.0f};
    engine::Color leaves{1.0f};
    std::vector<engine::Color> buildings;
};

// How the city is cut. Distances are metres; a block is measured kerb to kerb and includes
// its pavement.
struct CitySettings {
    uint32_t seed = 20240601;
    int blocksX = 8;  // the main district
    int blocksZ = 8;
    int secondBlocksX = 4;  // the district across the lake
    int secondBlocksZ = 4;
    float blockSize = 48.0f;
    int lanesPerDirection = 2;
    float laneWidth = 3.5f;
    float pavementWidth = 4.0f;
    float lakeWidth = 100.0f;
    float bankWidth = 12.0f;       // land between a district's last road and the water
    float margin = 30.0f;          // land beyond the outer roads, up to the rim walls
    engine::Vec3 origin{0.0f};     // the main district's centre, at road height
    std::optional<CityLook> look;  // none: the city's own colours
};

// Builds the open world's city as static scene objects: a grid of roads on the road layer
// with lanes, crossings and pavements; blocks of buildings of varied height; a park; a plaza
// with ramps and a helipad; a lake (a "Water" trigger) and a second district over a bridge.
// Every piece a walker stands on or must go round carries a navigation source: pavements,
// crossings, the park and the bridge's footways are walkable; roads, buildings, trees, ramps
// and the water are not. The same seed always gives the same city.
class CityGenerator {
  public:
    static constexpr int kRoadLayer = 8;
    static constexpr const char* kRoadLayerName = "road";
    static constexpr int kWaterLayer = 4;
    static constexpr const char* kWaterLayerName = "Water";
    static constexpr const char* kStreetTag = "street";
    static constexpr const char* kWaterTag = "Water";

    // The city under a new root object "City" (under `parent` when given).
    static CityLayout Generate(engine::Engine& engine, const CitySettings& settings = {},
                               engine::Transform* parent = nullptr);
};

}  // namespace citydrive::content
