#include "app/FrameStats.h"

#include <fmt/format.h>
#include <algorithm>
#include <numeric>

namespace citydrive {

std::string FrameStats::Summary() const {
    if (samples_.empty())
        return "frames 0";
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const double average = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    auto at = [&](double q) {
        const size_t i =
            std::min(sorted.size() - 1, static_cast<size_t>(q * (sorted.size() - 1) + 0.5));
        return sorted[i];
    };
    return fmt::format("frames {}, average {:.3f} ms, median {:.3f} ms, p99 {:.3f} ms",
                       sorted.size(), average * 1e3, at(0.5) * 1e3, at(0.99) * 1e3);
}

}  // namespace citydrive
