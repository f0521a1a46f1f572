/*
 * Evaluates a curve through time-sorted keys by finding the pair around a time and blending their
 * values and slopes. Evaluate depends on the order the constructor sets up.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Key> keys, bool loop)
    : keys_(std::move(keys)), loop_(loop) {
    // Stable, so keys sharing a time keep their given order; between other keys such a pair makes
    // a step, and the later one holds at that exact time.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty())
        return 0.0f;
    const Key& first = keys_.front();
    const Key& last = keys_.back();
    if (keys_.size() == 1 || !std::isfinite(time))
        return first.value;
    const float span = last.time - first.time;
    // With keys from 1 to 3, time 6 becomes 1 + 5 - 2 * 2 = 2. The floor also brings times before
    // the first key into range.
    if (loop_ && span > 0.0f)
        time = first.time + (time - first.time) - span * std::floor((time - first.time) / span);
    if (time <= first.time)
        return first.value;
    if (time >= last.time)
        return last.value;
    // The end checks above guarantee a key on both sides here.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float dt = b.time - a.time;
    if (dt <= 0.0f)
        return b.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * dt * b.inTangent;
}

}  // namespace engine
