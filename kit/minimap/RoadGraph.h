#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace kit {

// The roads as the map's route finder sees them: intersections (nodes) joined by two-way
// roads (edges, straight between their nodes). FindRoute gives the shortest way along them
// between two points off the network: from the road point nearest the start, through the
// intersections, to the road point nearest the end. Its working lists are kept, so a route
// found again allocates nothing once the output list has the room.
class RoadGraph {
  public:
    // Returns the node's index.
    int AddNode(engine::Vec3 position);
    // A road between two nodes; ignored for a node that does not exist or a loop on one.
    void AddEdge(int from, int to);
    size_t nodeCount() const { return nodes_.size(); }
    engine::Vec3 node(size_t index) const { return nodes_.at(index); }
    size_t edgeCount() const { return edges_.size(); }

    // The point of the network nearest `point` (on the ground plane), its edge's index
    // (-1 with no edges) and how far along the edge it lies (0..1).
    struct RoadPoint {
        int edge = -1;
        float along = 0.0f;
        engine::Vec3 position{0.0f};
    };
    RoadPoint Nearest(engine::Vec3 point) const;

    // The route from `from` to `to`: `from`'s road point, the intersections passed, `to`'s
    // road point and `to` itself. False (and `out` empty) with no edges, or when the two road
    // points lie on parts of the network that do not meet.
    bool FindRoute(engine::Vec3 from, engine::Vec3 to, std::vector<engine::Vec3>& out) const;

  private:
    struct Edge {
        int a, b;
        float length;
    };
    std::vector<engine::Vec3> nodes_;
    std::vector<Edge> edges_;
    std::vector<std::vector<int>> adjacent_;  // edge indices by node
    // Kept between searches.
    mutable std::vector<float> distance_;
    mutable std::vector<int> previous_;
    mutable std::vector<std::pair<float, int>> heap_;
    mutable std::vector<int> backwards_;
};

}  // namespace kit
