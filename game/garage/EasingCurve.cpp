/*
 * Builds a smooth curve through timed keys: the constructor works out one slope per key, and
 * Evaluate blends the two keys around a time with them.
 */
#include "game/garage/EasingCurve.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

EasingCurve::EasingCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    const size_t n = keys_.size();
    tangents_.assign(n, 0.0f);
    if (n < 2)
        return;
    std::vector<float> slopes(n - 1);
    for (size_t i = 0; i + 1 < n; ++i)
        slopes[i] = (keys_[i + 1].value - keys_[i].value) / (keys_[i + 1].time - keys_[i].time);
    tangents_[0] = slopes[0];
    tangents_[n - 1] = slopes[n - 2];
    // A key where the slope changes sign or is flat becomes level, so the curve peaks there and
    // not beyond it.
    for (size_t i = 1; i + 1 < n; ++i)
        tangents_[i] = slopes[i - 1] * slopes[i] <= 0.0f ? 0.0f : (slopes[i - 1] + slopes[i]) / 2;
    // Limit the tangents so no piece overshoots its two keys.
    for (size_t i = 0; i + 1 < n; ++i) {
        if (slopes[i] == 0.0f) {
            tangents_[i] = tangents_[i + 1] = 0.0f;
            continue;
        }
        const float a = tangents_[i] / slopes[i], b = tangents_[i + 1] / slopes[i];
        const float h = std::sqrt(a * a + b * b);
        // Slopes 1 then 7 give a middle tangent of 4; in the first piece a is 1, b is 4 and h
        // about 4.12, so the tangents shrink to about 0.73 and 2.91.
        if (h > 3.0f) {
            tangents_[i] = 3.0f / h * a * slopes[i];
            tangents_[i + 1] = 3.0f / h * b * slopes[i];
        }
    }
}

float EasingCurve::Evaluate(float time) const {
    if (keys_.empty())
        return time;
    if (time <= keys_.front().time)
        return keys_.front().value;
    if (time >= keys_.back().time)
        return keys_.back().value;
    // The returns above leave a time strictly inside the keys, so one exists on each side of it.
    const auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                        [](float t, const Key& k) { return t < k.time; });
    const size_t i = size_t(after - keys_.begin()) - 1;
    const Key& k0 = keys_[i];
    const Key& k1 = keys_[i + 1];
    const float h = k1.time - k0.time;
    const float s = (time - k0.time) / h;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * h * tangents_[i] +
           (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * h * tangents_[i + 1];
}

}  // namespace citydrive
