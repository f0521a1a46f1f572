/*
 * Runs queued navigation mesh requests one at a time and hands each result to the engine's
 * main-thread queue. Request appends a job under the mutex and wakes the loop; Step takes the
 * oldest job, runs it with the mutex released, then signals anyone in WaitIdle. In stepped mode
 * the same Step is called directly and no thread exists.
 */
#include "engine/nav/NavBakeWorker.h"

#include "engine/log/Log.h"

#include <chrono>

namespace engine {

NavBakeWorker::NavBakeWorker(Engine& engine, Mode mode) : engine_(engine), mode_(mode) {
    engine_.AddSystem(this);
    if (mode_ == Mode::Thread)
        thread_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
}

NavBakeWorker::~NavBakeWorker() {
    {
        // Queued jobs are cancelled and dropped without calling their callbacks. The running one
        // only sees its flag, so the join below can last as long as one tile.
        std::lock_guard lock(mutex_);
        for (Job& job : jobs_)
            job.progress->Cancel();
        jobs_.clear();
        if (current_)
            current_->Cancel();  // it stops at its next tile
    }
    if (thread_.joinable()) {
        thread_.request_stop();
        wake_.notify_all();
        thread_.join();
    }
    engine_.RemoveSystem(this);
}

std::shared_ptr<NavBakeProgress> NavBakeWorker::Request(NavGeometry geometry,
                                                        NavBakeSettings settings,
                                                        std::filesystem::path cacheDirectory,
                                                        Handle owner, Ready ready,
                                                        std::optional<NavCrowdShape> crowd) {
    auto progress = std::make_shared<NavBakeProgress>();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(Job{std::move(geometry), settings, std::move(cacheDirectory), owner,
                            std::move(ready), progress, crowd});
    }
    wake_.notify_one();
    return progress;
}

size_t NavBakeWorker::waiting() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool NavBakeWorker::Step() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (jobs_.empty())
            return false;
        // Taking the job and setting running_ under one lock matters: otherwise WaitIdle could see
        // an empty queue with nothing running while a job was in hand.
        job = std::move(jobs_.front());
        jobs_.pop_front();
        running_ = true;
        current_ = job.progress;
    }
    Run(job);
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        current_.reset();
    }
    idle_.notify_all();
    return true;
}

void NavBakeWorker::WaitIdle() {
    if (mode_ == Mode::Stepped) {
        while (Step()) {
        }
        return;
    }
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !running_; });
}

void NavBakeWorker::Loop(std::stop_token stop) {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !jobs_.empty(); });
            // A stop wins over waiting jobs, so the loop leaves without draining the queue.
            if (stop.stop_requested())
                return;
        }
        Step();
    }
}

void NavBakeWorker::Run(Job& job) {
    if (job.progress->cancelled())
        return;  // its owner went before it started
    const auto start = std::chrono::steady_clock::now();
    // Shared because Result holds a unique_ptr and can't be copied, while the lambda posted below
    // stays copyable this way.
    auto result = std::make_shared<Result>();
    try {
        if (job.cacheDirectory.empty())
            result->mesh = NavMesh::Bake(job.geometry, job.settings, job.progress.get());
        else
            result->mesh = NavMesh::LoadOrBake(job.geometry, job.settings, job.cacheDirectory,
                                               &result->fromCache, job.progress.get());
    } catch (const std::exception& e) {
        // A failure is still delivered: the callback gets a null mesh instead of silence.
        log::Error("Navigation: the mesh could not be built: {}", e.what());
        result->mesh.reset();
    }
    if (job.progress->cancelled())
        return;  // nobody is waiting for it; the mesh goes here
    if (result->mesh && job.crowd)
        result->crowd = NavCrowd::Make(*result->mesh, *job.crowd);
    result->milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Set before the callback is posted, so a reader may see the progress finished while the mesh
    // has yet to be handed over.
    job.progress->Finish();
    // The queue's owner check runs on the main thread, where handles may be resolved; the
    // callback holds the mesh until then, so an owner gone by the drain frees it unseen.
    engine_.mainThread().Post([ready = std::move(job.ready), result] { ready(std::move(*result)); },
                              job.owner);
}

}  // namespace engine
