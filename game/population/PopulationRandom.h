#pragma once

#include <cstdint>

namespace citydrive {

// The dice of the city's people (where walkers go, which hide-outs are out), apart from the
// game's own random source: the crowd rolls every frame, and letting it share the one stream
// would change every other draw of the game (the missions, the reward buttons) with the
// number of people about. Seeded with a fixed seed, so a headless run plays out the same way
// again. Main thread only.
class PopulationRandom {
  public:
    static void InitState(uint32_t seed);
    // [min, max], both ends included.
    static float Range(float min, float max);
    // [min, max): the upper end is never returned; min >= max gives min.
    static int Range(int min, int max);
};

}  // namespace citydrive
