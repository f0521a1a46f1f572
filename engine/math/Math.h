#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

// Our maths conventions, shared by every system that moves things:
// +X right, +Y up, +Z forward; angles the game passes around are in degrees; Euler angles are
// (pitch about X, yaw about Y, roll about Z), applied roll first, then pitch, then yaw.
namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline const Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Vec3 kRight{1.0f, 0.0f, 0.0f};
inline const Vec3 kUp{0.0f, 1.0f, 0.0f};

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// ---- Scalars ------------------------------------------------------------------------------

inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline constexpr float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

// Where v sits between a and b as 0..1; a degenerate range reads as 0 rather than NaN.
inline float InverseLerp(float a, float b, float v) {
    if (a == b)
        return 0.0f;
    return Clamp01((v - a) / (b - a));
}

// Zero counts as positive, so a stationary value still has a usable direction.
inline constexpr float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

// Steps toward target by at most maxDelta and lands exactly on it, so "arrived" checks with ==
// are reliable.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

// Exponential-style chase used all over the car code: closes `factor` of the remaining gap.
inline constexpr float Blend(float value, float target, float factor) {
    return value + (target - value) * Clamp01(factor);
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

// Blend between two headings the short way round (350 -> 10 passes through 0, not 180).
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta)
        return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Equality relative to the operands' size (one part in a million). Near zero it is almost exact,
// which ported checks such as Approximately(speed, 0) rely on.
inline bool Approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) <
           std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

// Critically damped spring toward target (the usual closed-form approximation of the
// exponential). velocity is the caller's state between frames. It never overshoots the target,
// and maxSpeed caps how fast it may travel.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                        float deltaTime, float maxSpeed = kInfinity) {
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Landed past the target: stop on it rather than oscillate back.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

inline float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                             float deltaTime, float maxSpeed = kInfinity) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// ---- Vectors ------------------------------------------------------------------------------

inline float Distance(Vec3 a, Vec3 b) {
    return glm::length(b - a);
}

// Unit vector, or zero for (near-)zero input instead of NaNs.
inline Vec3 Normalized(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

inline Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    const Vec3 diff = target - current;
    const float dist = glm::length(diff);
    if (dist <= maxDistance || dist == 0.0f)
        return target;
    return current + diff / dist * maxDistance;
}

inline Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float len2 = glm::dot(v, v);
    if (len2 > maxLength * maxLength)
        return v / std::sqrt(len2) * maxLength;
    return v;
}

inline Vec3 Project(Vec3 v, Vec3 onNormal) {
    const float len2 = glm::dot(onNormal, onNormal);
    if (len2 < 1e-12f)
        return Vec3(0.0f);
    return onNormal * (glm::dot(v, onNormal) / len2);
}

inline Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    const float len2 = glm::dot(planeNormal, planeNormal);
    if (len2 < 1e-12f)
        return v;
    return v - planeNormal * (glm::dot(v, planeNormal) / len2);
}

// Unsigned angle in degrees, 0..180; zero vectors give 0. atan2 keeps small angles accurate.
inline float Angle(Vec3 from, Vec3 to) {
    if (glm::dot(from, from) < 1e-15f || glm::dot(to, to) < 1e-15f)
        return 0.0f;
    return std::atan2(glm::length(glm::cross(from, to)), glm::dot(from, to)) * kRad2Deg;
}

// Angle in degrees, positive when the turn from->to is counter-clockwise looking down axis.
inline float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

// Spherical blend of direction and length (t clamped), e.g. for swinging a camera offset.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

// ---- Rotations ----------------------------------------------------------------------------

inline Quat AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = Normalized(axis);
    if (n == Vec3(0.0f))
        return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

inline Quat Euler(float x, float y, float z) {
    return glm::angleAxis(y * kDeg2Rad, kUp) * glm::angleAxis(x * kDeg2Rad, kRight) *
           glm::angleAxis(z * kDeg2Rad, kForward);
}
inline Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

// (pitch, yaw, roll) in degrees, each in [0, 360). At pitch +-90 yaw and roll turn about the same
// axis, so roll is reported as 0 and yaw carries the whole turn.
Vec3 EulerAngles(Quat q);

inline Quat Inverse(Quat q) {
    return glm::inverse(q);
}

// Angle in degrees (0..180) between two orientations.
inline float Angle(Quat a, Quat b) {
    const Quat d = glm::normalize(glm::inverse(a) * b);
    return 2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::abs(d.w)) * kRad2Deg;
}

// Shortest rotation taking direction `from` onto `to`; identity for zero vectors, and a half
// turn about some perpendicular axis for opposite ones.
Quat FromToRotation(Vec3 from, Vec3 to);

// Orientation whose +Z looks along forward with +Y as close to up as possible. A zero forward
// gives identity; a forward parallel to up still gives a valid rotation.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);

// The heading of a direction on the ground plane: degrees about +Y from +Z towards +X, so
// 0 looks along +Z and 90 along +X. `fallback` for a direction straight up or down.
inline float Heading(Vec3 direction, float fallback = 0.0f) {
    if (direction.x * direction.x + direction.z * direction.z < 1e-10f)
        return fallback;
    return std::atan2(direction.x, direction.z) * kRad2Deg;
}

// Shortest-path slerp; t is not clamped, so callers can extrapolate.
inline Quat SlerpUnclamped(Quat a, Quat b, float t) {
    return glm::normalize(glm::slerp(a, b, t));
}
inline Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// Normalised linear blend (cheaper than slerp, fine for small steps), the short way round.
inline Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(Quat(LerpUnclamped(a.w, b.w, t), LerpUnclamped(a.x, b.x, t),
                               LerpUnclamped(a.y, b.y, t), LerpUnclamped(a.z, b.z, t)));
}

// Turns from toward to by at most maxDegrees, landing exactly on to.
inline Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle)
        return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

inline Vec3 Forward(Quat q) {
    return q * kForward;
}
inline Vec3 Right(Quat q) {
    return q * kRight;
}
inline Vec3 Up(Quat q) {
    return q * kUp;
}

}  // namespace math
}  // namespace engine
