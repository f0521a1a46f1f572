#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
    // Unseeded runs differ each time; InitState makes them repeatable.
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

uint32_t NextBits() {
    return static_cast<uint32_t>(Generator()());
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Generator().seed(seed);
}

float Random::UnitFromBits(uint32_t bits) {
    constexpr float kMax = float((1u << 24) - 1u);
    return float(bits >> 8) / kMax;
}

float Random::Value() {
    return UnitFromBits(NextBits());
}

float Random::Range(float min, float max) {
    // std::lerp is exact at both ends, so t == 0 and t == 1 give min and max themselves.
    const float v = std::lerp(min, max, Value());
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (min == max)
        return min;
    // Our own unbiased mapping rather than a std distribution, whose output is allowed to
    // differ between standard libraries; seeded runs must repeat everywhere.
    const bool reversed = min > max;
    const int64_t lo = reversed ? int64_t(max) + 1 : int64_t(min);
    const uint64_t span = reversed ? uint64_t(int64_t(min) - max) : uint64_t(int64_t(max) - min);
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(lo + int64_t(bits % span));
}

Vec3 Random::InsideUnitSphere() {
    // Rejection from the cube keeps the ball uniform; about half the draws are kept.
    for (;;) {
        // Separate statements: argument evaluation order is unspecified, draw order is not.
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const Vec3 p(x, y, z);
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const Vec2 p(x, y);
        if (glm::dot(p, p) <= 1.0f)
            return p;
    }
}

Vec3 Random::OnUnitSphere() {
    // Directions from ball points are uniform; skip points too near the centre to normalise.
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float len2 = glm::dot(p, p);
        if (len2 > 1e-6f)
            return p / std::sqrt(len2);
    }
}

Quat Random::Rotation() {
    // Shoemake's uniform quaternion from three uniform numbers.
    const float u1 = Value();
    const float a = 2.0f * math::kPi * Value();
    const float b = 2.0f * math::kPi * Value();
    const float s1 = std::sqrt(1.0f - u1);
    const float s2 = std::sqrt(u1);
    return glm::normalize(
        Quat(s2 * std::cos(b), s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b)));
}

}  // namespace engine
