/*
 * Hands callbacks from other threads to the thread that calls Drain. The mutex guards the list and
 * the count of expected deliveries; Drain and Pending block until that count is 0, so each Expect
 * needs a matching Arrived.
 */
#include "engine/time/MainThreadQueue.h"

#include "engine/log/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> callback, Handle owner) {
    std::lock_guard lock(mutex_);
    items_.push_back(Item{std::move(callback), owner});
}

void MainThreadQueue::Drain() {
    std::vector<Item> batch;
    {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return expected_ == 0; });
        // Taking the whole list under the lock lets the callbacks run without it, so they can call
        // Post themselves.
        batch.swap(items_);
    }
    for (Item& item : batch) {
        if (item.owner && !ObjectDB::Resolve(item.owner))
            continue;
        try {
            item.callback();
        } catch (const std::exception& e) {
            log::Error("A main-thread callback failed: {}", e.what());
        }
    }
}

size_t MainThreadQueue::Pending() const {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return expected_ == 0; });
    return items_.size();
}

void MainThreadQueue::Expect() {
    std::lock_guard lock(mutex_);
    ++expected_;
}

void MainThreadQueue::Arrived() {
    {
        std::lock_guard lock(mutex_);
        --expected_;
    }
    arrived_.notify_all();
}

}  // namespace engine
