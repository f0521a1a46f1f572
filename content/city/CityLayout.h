#pragma once

#include "engine/core/Object.h"
#include "engine/graphics/Bounds.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace citydrive::content {

// A place and a heading to put something at (a player, a parked vehicle, a pedestrian).
struct CityPlacement {
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class CityPieceKind {
    Road,          // a road between two intersections (road layer, "street")
    Intersection,  // (road layer, "street")
    Bridge,        // the deck over the lake (road layer, "street")
    Pavement,      // a block's raised pavement slab
    Building,
    Grass,  // the park's lawn
    Tree,
    Plaza,  // the open lot with the ramps
    Ramp,
    Water,  // the lake's trigger volume ("Water" on the Water layer)
    LakeBed,
    Ground,  // the land around and between the districts
    Barrier  // railings, bridge piers and the walls at the world's rim
};

// One static piece of the city: its object and its world box.
struct CityPiece {
    CityPieceKind kind;
    engine::Ref<engine::GameObject> object;
    engine::Bounds bounds;
};

// A road's centre line between two intersections (nodes), at road height.
struct RoadSegment {
    engine::Vec3 from{0.0f};
    engine::Vec3 to{0.0f};
    int fromNode = -1;
    int toNode = -1;
    float width = 0.0f;
    int lanesPerDirection = 0;
    bool bridge = false;
};

// One lane of a road in its direction of travel (right-hand traffic), from one intersection's
// edge to the next one's, at road height. Lane 0 runs next to the centre line.
struct LaneSegment {
    engine::Vec3 start{0.0f};
    engine::Vec3 end{0.0f};
    engine::Vec3 direction{0.0f, 0.0f, 1.0f};
    int road = -1;
    int lane = 0;
    int fromNode = -1;
    int toNode = -1;
};

// A pedestrian crossing painted over a road's mouth: its centre at road height, the road's
// direction, its depth along the road and its width across it (kerb to kerb).
struct CityCrossing {
    engine::Vec3 centre{0.0f};
    engine::Vec3 along{0.0f, 0.0f, 1.0f};
    float depth = 0.0f;
    float width = 0.0f;
};

// What the generator built, for the systems that use the city: the road network (nodes,
// centre lines, lanes), the places to put things and the districts' boxes.
struct CityLayout {
    engine::Ref<engine::GameObject> root;
    int blocksX = 0;  // the main district's blocks
    int blocksZ = 0;
    int secondBlocksX = 0;  // the district over the bridge
    int secondBlocksZ = 0;

    std::vector<engine::Vec3> nodes;  // intersection centres, at road height
    std::vector<RoadSegment> roads;
    std::vector<LaneSegment> lanes;
    std::vector<CityCrossing> crossings;
    std::vector<CityPiece> pieces;

    std::vector<CityPlacement> roadSpawnPoints;      // a lane's middle, facing its traffic
    std::vector<CityPlacement> pavementSpawnPoints;  // on pavements and in the park
    CityPlacement playerStart;                       // on a pavement beside the parking spots
    std::vector<CityPlacement> parkingSpots;         // kerb lane next to the start, nose first
    CityPlacement helipad;                           // on the plaza across the road

    engine::Bounds bounds;  // everything, the ground and the lake included
    engine::Bounds mainDistrict;
    engine::Bounds secondDistrict;
    engine::Bounds lake;
    engine::Bounds park;
    engine::Bounds plaza;
    engine::Vec3 bridgeStart{0.0f};  // the deck's ends on its centre line, at road height
    engine::Vec3 bridgeEnd{0.0f};
    uint32_t roadLayerMask = 0;

    int blockCount() const { return blocksX * blocksZ + secondBlocksX * secondBlocksZ; }
    std::vector<const CityPiece*> PiecesOf(CityPieceKind kind) const {
        std::vector<const CityPiece*> found;
        for (const CityPiece& piece : pieces)
            if (piece.kind == kind)
                found.push_back(&piece);
        return found;
    }
};

}  // namespace citydrive::content
