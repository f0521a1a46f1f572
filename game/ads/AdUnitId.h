#pragma once

#include <string>

namespace citydrive {

// The mediation SDK's unit identifiers, as the ad network's console issues them (scene values).
struct AdUnitId {
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    std::string InterstitialadUnitId;
    std::string RewardadUnitId;
    std::string AppOpenAdUnitId;
};

}  // namespace citydrive
