#include "engine/math/Math.h"

namespace engine::math {
namespace {

// Degrees into [0, 360); rounding can push a tiny negative up to exactly 360, which reads as 0.
float Wrap360(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    const float f = static_cast<float>(r);
    return (f >= 360.0f || f == 0.0f) ? 0.0f : f;
}

// Below this cos(pitch) yaw and roll can no longer be told apart from float input.
constexpr double kGimbalLockCos = 1e-6;

}  // namespace

Vec3 EulerAngles(Quat q) {
    // Work in double: the matrix terms near the poles are differences of nearly equal numbers.
    const double len =
        std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (len == 0.0)
        return Vec3(0.0f);
    const double w = q.w / len, x = q.x / len, y = q.y / len, z = q.z / len;

    // Terms of R = Ry(yaw) * Rx(pitch) * Rz(roll), named mRowCol.
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    // m12 = -sin(pitch), (m10, m11) = cos(pitch) * (sin(roll), cos(roll)),
    // (m02, m22) = cos(pitch) * (sin(yaw), cos(yaw)).
    // Not std::hypot: its last bit differs between processors; these are far from overflow.
    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw, roll;
    if (cosPitch < kGimbalLockCos) {
        // Only yaw -+ roll is defined here; put it all in yaw.
        yaw = std::atan2(-m20, m00);
        roll = 0.0;
    } else {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return Vec3(Wrap360(pitch * toDeg), Wrap360(yaw * toDeg), Wrap360(roll * toDeg));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    // Half-way quaternion (1 + a.b, a x b), all in double: in float, nearly opposite directions
    // lose the axis to rounding.
    const glm::dvec3 df(from), dt(to);
    const double lf = glm::length(df), lt = glm::length(dt);
    if (lf < 1e-12 || lt < 1e-12)
        return Identity();
    const glm::dvec3 a = df / lf, b = dt / lt;
    const double w = 1.0 + glm::dot(a, b);
    if (w < 1e-12) {
        const glm::dvec3 other = std::abs(a.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
        const glm::dvec3 axis = glm::normalize(glm::cross(other, a));
        return Quat(0.0f, float(axis.x), float(axis.y), float(axis.z));
    }
    const glm::dvec3 c = glm::cross(a, b);
    const double n = std::sqrt(w * w + glm::dot(c, c));
    return Quat(float(w / n), float(c.x / n), float(c.y / n), float(c.z / n));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = Normalized(forward);
    if (f == Vec3(0.0f))
        return Identity();
    const Vec3 right = glm::cross(Normalized(up), f);
    if (glm::dot(right, right) < 1e-12f) {
        // No usable up (parallel or zero): take the shortest turn of +Z onto forward.
        return FromToRotation(kForward, f);
    }
    const Vec3 r = glm::normalize(right);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    if (!(deltaTime > 0.0f))
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const Vec3 originalTarget = target;
    const Vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    target = current - change;

    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = target + (change + temp) * exp;

    // Passed the target along the approach direction: stop on it.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3(0.0f);
    }
    return output;
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float lenA = glm::length(a);
    const float lenB = glm::length(b);
    if (lenA < 1e-6f || lenB < 1e-6f)
        return LerpUnclamped(a, b, t);

    const Vec3 dirA = a / lenA;
    const Vec3 dirB = b / lenB;
    const float angle = std::atan2(glm::length(glm::cross(dirA, dirB)), glm::dot(dirA, dirB));
    const float length = LerpUnclamped(lenA, lenB, t);
    if (angle < 1e-6f)
        return LerpUnclamped(dirA, dirB, t) * length;

    Vec3 axis = glm::cross(dirA, dirB);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: any axis at right angles to a will do.
        axis = glm::cross(std::abs(dirA.x) < 0.9f ? kRight : kUp, dirA);
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * dirA * length;
}

}  // namespace engine::math
