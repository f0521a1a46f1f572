#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// The one way into the game from other threads: callbacks posted here run on the main
// thread during the frame, and are dropped if their owner has been destroyed meanwhile.
class MainThreadQueue {
  public:
    void Post(std::function<void()> callback, Handle owner = {});
    // Main thread: runs what was posted before the call; later posts wait for the next.
    void Drain();
    size_t Pending() const;

  private:
    struct Item {
        std::function<void()> callback;
        Handle owner;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
};

}  // namespace engine
