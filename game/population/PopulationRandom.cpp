/*
 * Draws from one Mersenne Twister, created on first use with a fixed seed; either range spends one
 * 32-bit output, but an empty integer range spends none.
 */
#include "game/population/PopulationRandom.h"

#include "engine/math/Random.h"

#include <random>

namespace citydrive {

namespace {
constexpr uint32_t kSeed = 0x70e0b1e5u;

std::mt19937& Stream() {
    static std::mt19937 stream(kSeed);
    return stream;
}
}  // namespace

void PopulationRandom::InitState(uint32_t seed) {
    Stream().seed(seed);
}

float PopulationRandom::Range(float min, float max) {
    const float unit = engine::Random::UnitFromBits(static_cast<uint32_t>(Stream()()));
    return min + (max - min) * unit;
}

int PopulationRandom::Range(int min, int max) {
    // Leaving here also keeps the remainder below from dividing by zero.
    if (max <= min)
        return min;
    const uint32_t span = static_cast<uint32_t>(max - min);
    return min + static_cast<int>(static_cast<uint32_t>(Stream()()) % span);
}

}  // namespace citydrive
