#pragma once

#include "content/city/CityLayout.h"
#include "engine/math/Math.h"

#include <vector>

namespace citydrive::content {

struct CitySettings;

// Where the city's roads run, worked out from the settings alone (no scene): the districts'
// corners, the intersections and the centre lines in the order the generator builds them.
// The data files' checks use it to tell whether a point is on a road before any scene exists.
struct RoadPlan {
    float roadWidth = 0.0f;
    float pitch = 0.0f;             // from one intersection to the next
    engine::Vec3 mainCorner{0.0f};  // the main district's intersection (0, 0)
    engine::Vec3 secondCorner{0.0f};
    int mainNx = 0, mainNz = 0, secondNx = 0, secondNz = 0;
    float lakeMinX = 0.0f, lakeMaxX = 0.0f;
    std::vector<engine::Vec3> nodes;
    std::vector<RoadSegment> roads;  // the bridge last

    // The road (an index into `roads`) whose asphalt holds the point (x and z; height is not
    // looked at), keeping `inset` metres clear of its edges; -1 when none. An intersection
    // counts as the road that ends there with the nearer centre line.
    int RoadAt(engine::Vec3 point, float inset = 0.0f) const;
    // Along its road's axis (x or z), signed towards `towards`.
    engine::Vec3 AlongRoad(int road, engine::Vec3 towards) const;
};

RoadPlan PlanRoads(const CitySettings& settings);

}  // namespace citydrive::content
