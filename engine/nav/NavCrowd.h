#pragma once

#include <memory>

class dtCrowd;

namespace engine {

class NavMesh;

// What Detour's crowd is set up for.
struct NavCrowdShape {
    int maxAgents = 1024;
    float maxAgentRadius = 2.0f;
    bool operator==(const NavCrowdShape&) const = default;
};

struct NavCrowdDeleter {
    void operator()(dtCrowd* crowd) const;
};

// Detour's crowd for one mesh, set up apart from the system that steps it: for a thousand
// agents that takes about a millisecond, too long for a frame, so a mesh loaded off the main
// thread comes with its crowd. Made on any thread, used on the main thread only.
struct NavCrowd {
    std::unique_ptr<dtCrowd, NavCrowdDeleter> detour;  // null when Detour could not set it up
    NavCrowdShape shape;
    const NavMesh* mesh = nullptr;  // the mesh it was set up on

    // Never null for a mesh with polygons unless Detour fails (said on stderr).
    static NavCrowd Make(const NavMesh& mesh, NavCrowdShape shape);
};

}  // namespace engine
