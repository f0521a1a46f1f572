/*
 * Keeps a time and an allocation count per frame and boils them down to one line of text. Add
 * starts afresh at each load, and Summary sorts a copy of the times, so samples_ stays in frame
 * order for finding the longest frame.
 */
#include "app/FrameStats.h"

#include <fmt/format.h>
#include <algorithm>
#include <numeric>

namespace citydrive {

void FrameStats::Add(double seconds, uint64_t allocations, bool loaded) {
    if (loaded) {
        samples_.clear();
        loadSeconds_ = seconds;
        return;
    }
    samples_.push_back({seconds, allocations});
}

std::string FrameStats::Summary() const {
    // Everything below needs a sample: an empty list would make size() - 1 wrap round and the
    // means divide by zero.
    if (samples_.empty())
        return "frames 0";
    std::vector<double> sorted;
    sorted.reserve(samples_.size());
    uint64_t allocations = 0, mostAllocations = 0;
    size_t clean = 0;
    // Which frame was the longest (1 = the first after the load): the first frame of a scene
    // and a stall of the machine's are told apart by it.
    const size_t longest = 1 + size_t(std::max_element(samples_.begin(), samples_.end(),
                                                       [](const Sample& a, const Sample& b) {
                                                           return a.seconds < b.seconds;
                                                       }) -
                                      samples_.begin());
    for (const Sample& s : samples_) {
        sorted.push_back(s.seconds);
        allocations += s.allocations;
        mostAllocations = std::max(mostAllocations, s.allocations);
        clean += s.allocations == 0 ? 1 : 0;
    }
    std::sort(sorted.begin(), sorted.end());
    const double n = double(sorted.size());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / n;
    // Takes the nearest rank without interpolating. With 10 frames, q = 0.5 gives 0.5 * 9 + 0.5 =
    // 5, the sixth smallest time, and q = 0.99 gives 9.41, cut to 9, the longest.
    auto at = [&](double q) {
        const size_t i =
            std::min(sorted.size() - 1, static_cast<size_t>(q * (sorted.size() - 1) + 0.5));
        return sorted[i];
    };
    return fmt::format(
        "frames {}, mean {:.3f} ms, median {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms (frame {}), "
        "load {:.1f} ms; allocations per frame: mean {:.2f}, max {}, none in {:.1f} % of frames",
        sorted.size(), mean * 1e3, at(0.5) * 1e3, at(0.99) * 1e3, sorted.back() * 1e3, longest,
        loadSeconds_ * 1e3, double(allocations) / n, mostAllocations, 100.0 * double(clean) / n);
}

}  // namespace citydrive
