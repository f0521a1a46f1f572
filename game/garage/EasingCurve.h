#pragma once

#include <vector>

namespace citydrive {

// A curve through keys (time, value) with times rising, read between its first and last key
// by a monotone cubic: it never overshoots between two keys, so an easing that only rises
// never turns back. Before the first key it reads the first value, after the last the last.
class EasingCurve {
  public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };

    EasingCurve() = default;
    // The keys' times must rise strictly (the data reader checks it); a curve with no key
    // reads its input unchanged.
    explicit EasingCurve(std::vector<Key> keys);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }

  private:
    std::vector<Key> keys_;
    std::vector<float> tangents_;  // per key, Fritsch-Carlson
};

}  // namespace citydrive
