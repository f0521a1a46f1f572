#pragma once

#include <cstdint>

namespace engine {

// The frame's clocks. Game time is scaled by timeScale (0 stops it); real time is not.
struct Time {
    float deltaTime = 0.0f;          // scaled; inside FixedUpdate it is the fixed step
    float unscaledDeltaTime = 0.0f;  // real frame time, clamped to maximumDeltaTime
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    double time = 0.0;                  // game seconds since start
    double fixedTime = 0.0;             // game seconds at the current physics step
    double unscaledTime = 0.0;          // real seconds since start, from the clamped frames
    double timeSinceLevelLoad = 0.0;    // game seconds since the active scene loaded
    double realtimeSinceStartup = 0.0;  // real seconds, unclamped
    int64_t frameCount = 0;
    bool inFixedTimeStep = false;
};

}  // namespace engine
