#pragma once

namespace engine {

// How a navigation mesh is baked: the walker it is made for and the voxel grid it is cut
// from. Everything but `threads` is part of the cache key, since it changes the result.
struct NavBakeSettings {
    float agentRadius = 0.5f;             // the mesh keeps this far from walls
    float agentHeight = 2.0f;             // headroom a walker needs
    float agentMaxClimb = 0.4f;           // steps up to this high are walked over
    float agentMaxSlope = 45.0f;          // degrees; steeper faces are not walkable
    float cellSize = 0.3f;                // horizontal voxel size, metres
    float cellHeight = 0.2f;              // vertical voxel size, metres
    int tileSize = 128;                   // cells along a tile's side; tiles bake in parallel
    float minRegionArea = 2.0f;           // m²: walkable islands smaller than this are dropped
    float mergeRegionArea = 20.0f;        // m²: regions smaller than this merge with neighbours
    float maxEdgeLength = 12.0f;          // metres; longer outline edges are split
    float maxSimplificationError = 1.3f;  // cells an outline may stray from the voxels
    float detailSampleDistance = 6.0f;    // cells between height samples (0: none)
    float detailSampleMaxError = 1.0f;    // cell heights the detail mesh may stray
    int threads = 0;                      // bake workers; 0 takes one per core
};

}  // namespace engine
