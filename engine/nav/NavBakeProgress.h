#pragma once

#include <algorithm>
#include <atomic>

namespace engine {

// How far a bake or cache load has come, written by the thread doing it and read by any other
// (a loading bar); and the way to ask it to stop, which a bake honours between tiles.
class NavBakeProgress {
  public:
    // 0 until the tiles are counted, then the share baked; 1 once finished (a cache hit too).
    float fraction() const {
        if (finished_)
            return 1.0f;
        const int total = total_.load();
        return total > 0 ? std::min(1.0f, float(baked_.load()) / float(total)) : 0.0f;
    }
    int tilesBaked() const { return baked_; }
    int tileCount() const { return total_; }
    bool finished() const { return finished_; }

    void Cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }

    // The baker's side.
    void Begin(int tiles) { total_ = tiles; }
    void TileBaked() { ++baked_; }
    void Finish() { finished_ = true; }

  private:
    std::atomic<int> total_{0};
    std::atomic<int> baked_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> finished_{false};
};

}  // namespace engine
