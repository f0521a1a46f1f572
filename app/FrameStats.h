#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace citydrive {

// Frame times and heap allocations of the game's own work (the engine's frame without
// drawing), for --benchmark. The figures cover the scene the run ended in: the frames after
// the one that loaded it (that frame is reported apart as the load).
class FrameStats {
  public:
    // `loaded`: the frame ended by loading a scene.
    void Add(double seconds, uint64_t allocations, bool loaded);
    size_t count() const { return samples_.size(); }
    // "frames N, mean A ms, median M ms, p99 P ms, max X ms (frame F), load L ms; allocations per
    // frame: mean ..., max ..., none in Z % of frames".
    std::string Summary() const;

  private:
    struct Sample {
        double seconds;
        uint64_t allocations;
    };
    std::vector<Sample> samples_;  // since the last load
    double loadSeconds_ = 0.0;
};

}  // namespace citydrive
