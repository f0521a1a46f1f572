#pragma once

#include "engine/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct Time;
struct TaskRecord;

struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

// A step-wise task: a C++20 coroutine that awaits game time, real time, frames, physics
// steps, conditions or another Task. It does nothing until a scheduler starts it; then it
// runs at once up to its first wait.
class Task {
  public:
    struct promise_type {
        TaskRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(
                std::coroutine_handle<promise_type> self) noexcept {
                auto next = self.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }
    CoHandle coroutine() const { return handle_; }

    // Awaiting a sub-task runs it now, as part of the awaiting task, and resumes the
    // awaiting task when it finishes. Its failure is rethrown in the awaiting task.
    struct SubTaskAwaiter {
        CoHandle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(CoHandle parent) noexcept {
            child.promise().record = parent.promise().record;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const {
            if (child && child.promise().error)
                std::rethrow_exception(child.promise().error);
        }
    };
    SubTaskAwaiter operator co_await() & noexcept { return {handle_}; }
    SubTaskAwaiter operator co_await() && noexcept { return {handle_}; }

  private:
    explicit Task(CoHandle handle) : handle_(handle) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    CoHandle handle_;
};

enum class WaitKind { None, NextFrame, FixedStep, GameSeconds, RealSeconds, Condition };

struct TaskRecord {
    uint64_t id = 0;
    Handle owner;
    Task root;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int64_t sinceFrame = 0;
    uint64_t sinceFixedStep = 0;
    std::function<bool()> condition;
    bool stopped = false;
    class TaskScheduler* scheduler = nullptr;
};

// Runs the step-wise tasks of one engine. Main thread only.
class TaskScheduler {
  public:
    // `realNow` reads the real clock, so real-time waits ignore the time scale.
    TaskScheduler(const Time& time, std::function<double()> realNow);
    ~TaskScheduler();

    TaskHandle Start(Task task, Handle owner = {});
    void Stop(TaskHandle handle);
    void StopOwnedBy(Handle owner);
    void StopAll();
    bool IsRunning(TaskHandle handle) const;
    size_t Count() const;

    // Resumes every task whose frame, game-time, real-time or condition wait is over.
    void ResumeFrame();
    // Resumes the tasks waiting for the physics step that has just run.
    void ResumeFixed();
    void BeginFixedStep() { ++fixedStep_; }

    // Called by the awaiters.
    void Suspend(TaskRecord& record, std::coroutine_handle<> at, WaitKind kind, double seconds,
                 std::function<bool()> condition);

  private:
    void Run(TaskRecord& record);
    void Finish(TaskRecord& record);
    void Compact();
    bool Due(const TaskRecord& record) const;

    const Time& time_;
    std::function<double()> realNow_;
    std::vector<std::unique_ptr<TaskRecord>> records_;
    std::vector<TaskRecord*> running_;  // stack: a task may start another
    uint64_t nextId_ = 1;
    uint64_t fixedStep_ = 0;
    bool needsCompact_ = false;
};

namespace detail {
template <WaitKind Kind>
struct TaskWait {
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::CoHandle at) {
        TaskRecord* record = at.promise().record;
        if (!record)
            throw std::logic_error("a task waited before it was started");
        record->scheduler->Suspend(*record, at, Kind, seconds, condition);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of game time: stretches with the time scale and never ends while it is 0.
inline auto WaitForSeconds(double seconds) {
    return detail::TaskWait<WaitKind::GameSeconds>{seconds, {}};
}
// Seconds of real time, whatever the time scale.
inline auto WaitForSecondsRealtime(double seconds) {
    return detail::TaskWait<WaitKind::RealSeconds>{seconds, {}};
}
inline auto NextFrame() {
    return detail::TaskWait<WaitKind::NextFrame>{};
}
inline auto WaitForFixedUpdate() {
    return detail::TaskWait<WaitKind::FixedStep>{};
}
// Checked once per frame after Update, from the next frame on.
inline auto WaitUntil(std::function<bool()> condition) {
    return detail::TaskWait<WaitKind::Condition>{0.0, std::move(condition)};
}
inline auto WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

}  // namespace engine
