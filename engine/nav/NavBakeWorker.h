#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavBakeProgress.h"
#include "engine/nav/NavBakeSettings.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

// Loads navigation meshes from the cache or bakes them, off the main thread, one request at a
// time in the order asked. A result comes back only through the engine's main-thread queue and
// only while its owner lives: an owner destroyed meanwhile (its scene unloaded) never hears of
// it, and the mesh is freed on the main thread unseen. A request whose progress is cancelled
// is dropped before it starts, or stops between tiles.
//
// An engine system: GetOrCreateSystem makes the threaded one; a test registers a stepped one
// first (no thread: Step runs the next request on the caller's thread), or joins the thread
// with WaitIdle. Destroying it cancels what is left and joins.
class NavBakeWorker final : public EngineSystem {
  public:
    enum class Mode { Thread, Stepped };
    struct Result {
        std::unique_ptr<NavMesh> mesh;  // null when nothing could be built (said on stderr)
        NavCrowd crowd;                 // set up for `mesh` when the request asked for one
        bool fromCache = false;
        double milliseconds = 0.0;  // the load or bake, on the worker
    };
    // Runs on the main thread, only while the request's owner lives.
    using Ready = std::function<void(Result)>;

    explicit NavBakeWorker(Engine& engine, Mode mode = Mode::Thread);
    ~NavBakeWorker() override;
    NavBakeWorker(const NavBakeWorker&) = delete;
    NavBakeWorker& operator=(const NavBakeWorker&) = delete;

    // Main thread. `cacheDirectory` empty: baked every time, nothing stored. With `crowd`,
    // the mesh's crowd is set up on the worker too, so the hand-over only swaps it in.
    std::shared_ptr<NavBakeProgress> Request(NavGeometry geometry, NavBakeSettings settings,
                                             std::filesystem::path cacheDirectory, Handle owner,
                                             Ready ready,
                                             std::optional<NavCrowdShape> crowd = std::nullopt);

    // Stepped: runs the oldest waiting request here; false when none waits.
    bool Step();
    // Blocks until no request waits or runs (tests, shut-down).
    void WaitIdle();
    size_t waiting() const;

  private:
    struct Job {
        NavGeometry geometry;
        NavBakeSettings settings;
        std::filesystem::path cacheDirectory;
        Handle owner;
        Ready ready;
        std::shared_ptr<NavBakeProgress> progress;
        std::optional<NavCrowdShape> crowd;
    };

    void Run(Job& job);
    void Loop(std::stop_token stop);

    Engine& engine_;
    Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool running_ = false;
    std::shared_ptr<NavBakeProgress> current_;  // the running request's, to call it off
    std::jthread thread_;                       // last: joined before the queue it reads goes
};

}  // namespace engine
