#include "engine/graphics/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {

// Low fits a 2000 MB phone at 30 frames a second: a small shadow map over the street round
// the car (its texels no coarser than medium's), no multisampling, the near city only.
constexpr QualityTier kLow{"low", 512, 30.0f, 0, 0.5f, false, true, true};
constexpr QualityTier kMedium{"medium", 2048, 60.0f, 2, 0.8f, false, true, true};
constexpr QualityTier kHigh{"high", 2048, 80.0f, 4, 1.0f, true, true, true};

}  // namespace

const QualityTier& QualityTierFor(int qualityLevel) {
    const int level = std::clamp(qualityLevel, kQualityLow, kQualityHigh);
    if (level >= kQualityHigh)
        return kHigh;
    if (level >= kQualityMedium)
        return kMedium;
    return kLow;
}

}  // namespace engine
