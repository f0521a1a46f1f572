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
        std::lock_guard lock(mutex_);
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
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace engine
