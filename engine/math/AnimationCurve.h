#pragma once

#include <vector>

namespace engine {

// A value over time drawn through keys: cubic Hermite between neighbouring keys with the keys'
// own slopes. Before the first key and after the last it holds the end values, unless it loops,
// when time wraps round the keys' span.
class AnimationCurve {
  public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   // slope arriving at the key
        float outTangent = 0.0f;  // slope leaving it
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Key> keys, bool loop = false);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool loop() const { return loop_; }

  private:
    std::vector<Key> keys_;
    bool loop_ = false;
};

}  // namespace engine
