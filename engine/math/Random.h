#pragma once

#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

// The game's one random source. Everything that rolls dice goes through here, so a headless run
// started with a seed plays out exactly the same way again. Main thread only, like all game state.
class Random {
  public:
    // Restarts the sequence; the same seed always yields the same draws.
    static void InitState(uint32_t seed);

    // [0, 1], both ends included.
    static float Value();
    // [min, max], both ends included; with min > max the result lies in [max, min].
    static float Range(float min, float max);
    // [min, max): the upper end is never returned; min == max gives min; with min > max the
    // result lies in (max, min].
    static int Range(int min, int max);

    // Uniform in the solid unit ball / disc.
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    // Uniform on the surface of the unit sphere.
    static Vec3 OnUnitSphere();
    // Uniformly distributed orientation, normalised.
    static Quat Rotation();

    // How 32 raw generator bits become a value in [0, 1]: the top 24 bits over 2^24 - 1, which
    // floats hold exactly, so 0 and 1 both occur.
    static float UnitFromBits(uint32_t bits);
};

}  // namespace engine
