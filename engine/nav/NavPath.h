#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace engine {

enum class NavPathStatus {
    Complete,  // reaches the target
    Partial,   // ends at the reachable point nearest the target
    Invalid,   // no path: an end is off the mesh, or there is no mesh
};

// A walkable route: its corners run from the start to the end, both included.
struct NavPath {
    std::vector<Vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;

    // Along the corners; 0 for fewer than two.
    float Length() const {
        float length = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i)
            length += glm::length(corners[i] - corners[i - 1]);
        return length;
    }
    void Clear() {
        corners.clear();
        status = NavPathStatus::Invalid;
    }
};

}  // namespace engine
