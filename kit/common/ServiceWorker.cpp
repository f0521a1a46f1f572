/*
 * A mutex-guarded queue feeds one thread, which Enqueue starts with the first job and the
 * destructor stops once the queue has run dry.
 */
#include "kit/common/ServiceWorker.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"

namespace kit::services {

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so Loop cannot miss it between testing its condition and going to
        // sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ServiceWorker::Enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable())
            thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
}

std::thread::id ServiceWorker::threadId() const {
    std::lock_guard lock(mutex_);
    return thread_.get_id();
}

void ServiceWorker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Testing for jobs before stopping_ is what lets queued work finish at shutdown.
        if (jobs_.empty()) {
            if (stopping_)
                return;
            continue;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released while the job runs, so other threads can enqueue without waiting for it.
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            log::Error("The {} worker's job failed: {}", name_, e.what());
        }
        lock.lock();
    }
}

}  // namespace kit::services
