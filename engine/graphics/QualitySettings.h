#pragma once

#include <string_view>

namespace engine {

// What one engine quality level (Application::qualityLevel, 0..6) asks of the presentation.
// The game's menu offers three of them: 0 low, 3 medium, 6 high; the levels between take the
// tier below them, so a level never costs more than the one above it.
struct QualityTier {
    std::string_view name;
    int shadowResolution = 0;        // texels along a side of the sun's shadow map; 0: no shadows
    float shadowDistance = 0.0f;     // radius of the shadowed area round the camera, metres
    int msaaSamples = 0;             // 0: no multisampling
    float viewDistanceScale = 1.0f;  // on the cameras' far planes and layer cull distances
    bool softShadows = false;        // a wider filter on the shadow edge
    bool particles = true;           // smoke, sparks and dust drawn
    bool sky = true;                 // the sky with its sun; otherwise a flat clear
};

// The tier of an engine quality level; levels outside 0..6 are clamped.
const QualityTier& QualityTierFor(int qualityLevel);

// The three tiers the settings offer, low to high.
inline constexpr int kQualityLow = 0;
inline constexpr int kQualityMedium = 3;
inline constexpr int kQualityHigh = 6;

}  // namespace engine
