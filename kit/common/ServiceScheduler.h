#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Object.h"
#include "kit/common/CallbackThread.h"
#include "kit/common/ServiceEvent.h"
#include "kit/common/ServiceWorker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Engine;
}

namespace kit::services {

// The clockwork of a simulated service. Its own state changes on the main thread when real
// time (the engine's clock) says a request is done; callbacks then reach the game either at
// once on the main thread or from the service's worker thread, through the main-thread queue.
//
// The frame's drain of the main-thread queue waits for the worker to finish handing its
// callbacks over (the frame's own work goes on meanwhile), so a run on a manual clock
// delivers everything in the same frame every time and a seeded run repeats exactly.
class ServiceScheduler {
  public:
    ServiceScheduler(Engine& engine, std::string workerName);
    ServiceScheduler(const ServiceScheduler&) = delete;
    ServiceScheduler& operator=(const ServiceScheduler&) = delete;

    double Now() const;
    Engine& engine() { return engine_; }

    // Main thread: `job` runs on the main thread at the first step at least `seconds` of real
    // time from now. A job scheduled by a running job waits for the next step, so chains of
    // jobs advance one frame at a time.
    void After(double seconds, std::function<void()> job);
    // Drops every job not yet run (a service reset or reconfigured).
    void CancelAll() { jobs_.clear(); }
    size_t Pending() const { return jobs_.size(); }

    // From a job: hands `callback` to the game from `thread`. Main runs it now unless its owner
    // is gone; Worker has the worker post it to the main-thread queue at the end of the step.
    void Deliver(CallbackThread thread, std::function<void()> callback, Handle owner = {});
    template <typename... A>
    void Raise(CallbackThread thread, const ServiceEvent<A...>& event, const A&... args) {
        if (thread == CallbackThread::Main)
            event.Invoke(args...);
        else
            handoff_.push_back(event.BindListenersLater(args...));
    }

    // Main thread, once a frame from the owning system: runs the due jobs, then has the worker
    // deliver what they raised; the next drain of the main-thread queue waits for it.
    void RunDue();

    std::thread::id workerThreadId() const { return worker_.threadId(); }

  private:
    struct Job {
        double due;
        uint64_t sequence;
        std::function<void()> run;
    };

    Engine& engine_;
    std::vector<Job> jobs_;
    uint64_t nextSequence_ = 0;
    // What this step raised for the worker; each, called on the main thread at the end of the
    // step, takes its listeners as they stand and gives the worker's delivery.
    using Delivery = std::function<void(MainThreadQueue&)>;
    std::vector<std::function<Delivery()>> handoff_;
    ServiceWorker worker_;  // last member: joined before the jobs it may refer to go away
};

}  // namespace kit::services
