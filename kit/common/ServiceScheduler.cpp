/*
 * Jobs wait in a list until RunDue, called once a frame by the owning system, takes out the due
 * ones and runs them by due time. Whatever those jobs raise for the worker gathers in handoff_,
 * and the same call then binds each entry and passes it to the worker. The worker's part is just
 * posting to the main-thread queue, where the callbacks run.
 */
#include "kit/common/ServiceScheduler.h"

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace kit::services {

ServiceScheduler::ServiceScheduler(Engine& engine, std::string workerName)
    : engine_(engine), worker_(std::move(workerName)) {}

double ServiceScheduler::Now() const {
    return engine_.RealNow();
}

void ServiceScheduler::After(double seconds, std::function<void()> job) {
    // A negative delay counts as zero. The sequence number keeps jobs with equal due times in the
    // order they were scheduled.
    jobs_.push_back(Job{Now() + std::max(0.0, seconds), nextSequence_++, std::move(job)});
}

void ServiceScheduler::Deliver(CallbackThread thread, std::function<void()> callback,
                               Handle owner) {
    if (!callback)
        return;
    if (thread == CallbackThread::Main) {
        if (owner && !ObjectDB::Resolve(owner))
            return;
        try {
            callback();
        } catch (const std::exception& e) {
            log::Error("A service callback failed: {}", e.what());
        }
        return;
    }
    handoff_.push_back([callback = std::move(callback), owner] {
        return Delivery([callback, owner](MainThreadQueue& queue) { queue.Post(callback, owner); });
    });
}

void ServiceScheduler::RunDue() {
    const double now = Now();
    // Due jobs are moved out before the first one runs, because a running job may call After and
    // so grow jobs_ during the walk.
    std::vector<Job> due;
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (Job& job : due) {
        try {
            job.run();
        } catch (const std::exception& e) {
            log::Error("A service step failed: {}", e.what());
        }
    }
    if (handoff_.empty())
        return;
    std::vector<std::function<Delivery()>> batch;
    batch.swap(handoff_);
    // The listeners are taken here, on the main thread, so the frame's own work cannot change
    // who hears of it. The frame does not wait for the worker to wake: the queue's drain, later
    // in the frame, waits for what it posts.
    MainThreadQueue& queue = engine_.mainThread();
    for (auto& bind : batch) {
        Delivery deliver = bind();
        // Announced before the job is queued, so the worker's Arrived cannot come first.
        queue.Expect();
        worker_.Enqueue([deliver = std::move(deliver), &queue] {
            // The destructor reports arrival even when deliver throws, so this Expect still gets
            // its Arrived.
            struct Done {
                MainThreadQueue& queue;
                ~Done() { queue.Arrived(); }
            } done{queue};
            deliver(queue);
        });
    }
}

}  // namespace kit::services
