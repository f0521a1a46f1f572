#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class AsyncScheduler;

// An asynchronous task: a coroutine that awaits Delay(ms) of real time and always resumes on
// the main thread. Once started it belongs to the scheduler; it is dropped unresumed when
// its owner is destroyed, so a continuation never touches a destroyed object.
class Async {
  public:
    struct promise_type {
        AsyncScheduler* scheduler = nullptr;
        uint64_t id = 0;
        Async get_return_object() {
            return Async(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Async& operator=(Async&&) = delete;
    ~Async() {
        if (handle_)
            handle_.destroy();
    }

  private:
    friend class AsyncScheduler;
    explicit Async(CoHandle handle) : handle_(handle) {}
    CoHandle Release() { return std::exchange(handle_, {}); }
    CoHandle handle_;
};

class AsyncScheduler {
  public:
    explicit AsyncScheduler(std::function<double()> realNow) : realNow_(std::move(realNow)) {}
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;

    // Runs the task up to its first wait.
    void Start(Async task, Handle owner = {});
    // Main thread, once a frame: resumes every task whose delay is over.
    void ResumeDue();
    void DropOwnedBy(Handle owner);
    size_t Pending() const;

    void Sleep(uint64_t id, Async::CoHandle at, int milliseconds);

  private:
    struct Entry {
        uint64_t id;
        Handle owner;
        Async::CoHandle coroutine;
        double due = 0.0;
        bool dead = false;
    };
    void Resume(Entry& entry);

    std::function<double()> realNow_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t running_ = 0;
};

// Milliseconds of real time, whatever the time scale.
struct Delay {
    int milliseconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Async::CoHandle at) const {
        at.promise().scheduler->Sleep(at.promise().id, at, milliseconds);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
