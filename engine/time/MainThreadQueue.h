#pragma once

#include "engine/core/Object.h"

#include <condition_variable>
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
    // It first waits for every expected delivery (below).
    void Drain();
    // Posted and not yet drained, once every expected delivery is in.
    size_t Pending() const;

    // A delivery handed to another thread that the next drain must include: Expect on the
    // main thread before handing it over, Arrived (any thread) once it has posted. The frame
    // goes on meanwhile, and what arrives lands in the same frame in every run.
    void Expect();
    void Arrived();

  private:
    struct Item {
        std::function<void()> callback;
        Handle owner;
    };
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Item> items_;
    int expected_ = 0;
};

}  // namespace engine
