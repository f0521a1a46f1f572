#pragma once

#include "kit/common/Namespaces.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kit::services {

// The background thread of a service stand-in, as real SDKs have for their network work. It
// sleeps on a condition variable until given jobs and runs them in order. Started on first use.
class ServiceWorker {
  public:
    explicit ServiceWorker(std::string name) : name_(std::move(name)) {}
    ~ServiceWorker();  // runs what is queued, then joins
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Enqueue(std::function<void()> job);
    // The worker's id once it has started; a default id before.
    std::thread::id threadId() const;

  private:
    void Loop();

    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kit::services
