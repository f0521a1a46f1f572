#pragma once

#include "kit/spawning/SpawnPlacement.h"

#include <memory>
#include <vector>

namespace kit {

class TrafficNetwork;

// Traffic lanes as a placement: a round of tries takes the lanes that pass through the ring
// and reach beyond its inner edge; a try picks one of them and a point on its centre line,
// not right at either end (where a car would start inside the junction), facing along it.
// The spot's `index` is the lane and `along` the distance from its start.
class LanePlacement final : public SpawnPlacement {
  public:
    std::shared_ptr<const TrafficNetwork> network;
    float endMargin = 3.0f;  // metres kept clear of each end (at most half the lane)

    bool Prepare(const SpawnArea& area) override;
    std::optional<SpawnSpot> Propose(const SpawnArea& area) override;

  private:
    std::vector<int> lanes_;
};

}  // namespace kit
