#pragma once

#include <string>
#include <vector>

namespace citydrive {

// Frame times of the game's own work (the engine's frame without drawing), for --benchmark.
class FrameStats {
  public:
    void Add(double seconds) { samples_.push_back(seconds); }
    size_t count() const { return samples_.size(); }
    // "frames N, average A ms, median M ms, p99 P ms".
    std::string Summary() const;

  private:
    std::vector<double> samples_;
};

}  // namespace citydrive
