#pragma once

// The benchmarks' city for navigation: a 600 m ground with 11 x 11 buildings of 30 m (roads
// of about 24 m between them), and its mesh, baked once per program.
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

#include <memory>

namespace bench {

inline constexpr float kNavCitySize = 600.0f;

inline engine::NavGeometry NavCity() {
    using engine::Vec3;
    constexpr int kBlocks = 11;
    constexpr float kBuilding = 30.0f;
    engine::NavGeometry g;
    g.AddBox({0, -0.5f, 0}, {kNavCitySize, 1, kNavCitySize}, engine::NavAreas::kWalkable);
    const float pitch = kNavCitySize / kBlocks;
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            const float height = 15.0f + float((i * 7 + j * 3) % 25);
            const Vec3 center(-kNavCitySize / 2 + pitch * (float(i) + 0.5f), height / 2,
                              -kNavCitySize / 2 + pitch * (float(j) + 0.5f));
            g.AddBox(center, {kBuilding, height, kBuilding}, engine::NavAreas::kNotWalkable);
        }
    return g;
}

inline const engine::NavGeometry& NavCityGeometry() {
    static const engine::NavGeometry geometry = NavCity();
    return geometry;
}

}  // namespace bench
