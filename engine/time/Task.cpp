/*
 * Drives step-wise coroutines through their waits. Start wraps a task in a record and runs it;
 * each wait calls Suspend, which notes where and why the task stopped, and ResumeFrame or
 * ResumeFixed later passes it to Run again. Finish marks a record stopped, and Compact erases such
 * records only when no task is on the running stack, so records stay valid while a task executes.
 */
#include "engine/time/Task.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times add up in doubles; this keeps a 1 s wait from slipping a frame on rounding.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

TaskScheduler::TaskScheduler(const Time& time, std::function<double()> realNow)
    : time_(time), realNow_(std::move(realNow)) {}

TaskScheduler::~TaskScheduler() {
    StopAll();
}

TaskHandle TaskScheduler::Start(Task task, Handle owner) {
    // An empty or finished task yields a handle with id 0, which tests false.
    if (!task.Valid() || task.Done())
        return {};
    auto record = std::make_unique<TaskRecord>();
    record->id = nextId_++;
    record->owner = owner;
    record->root = std::move(task);
    record->scheduler = this;
    record->root.coroutine().promise().record = record.get();
    record->resumePoint = record->root.coroutine();
    // The record lives on the heap, so this reference survives both the move into the vector and
    // the vector's growth when the task starts others.
    TaskRecord& r = *record;
    records_.push_back(std::move(record));
    Run(r);
    return TaskHandle{r.id};
}

void TaskScheduler::Run(TaskRecord& record) {
    record.wait = WaitKind::None;
    record.condition = nullptr;
    running_.push_back(&record);
    // This may be a sub-task rather than the root: Suspend stores the coroutine that waited, and a
    // finished sub-task passes control to its parent within the same resume.
    record.resumePoint.resume();
    running_.pop_back();
    // A task stopped during its own run could not be destroyed then; this second Finish, now that
    // it is off the stack, releases its coroutine.
    if (record.stopped || record.root.Done())
        Finish(record);
}

void TaskScheduler::Finish(TaskRecord& record) {
    // Only a task that ended by itself reports its error. Sub-task errors arrive here too if no
    // awaiting task catches them, because awaiting rethrows them upwards.
    if (record.root.Done() && !record.stopped) {
        if (auto error = record.root.coroutine().promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log::Error("A task stopped on an exception: {}", e.what());
            } catch (...) {
                log::Error("A task stopped on an unknown exception");
            }
        }
    }
    record.stopped = true;
    // A task that is still on the stack is destroyed once it has returned control.
    if (std::find(running_.begin(), running_.end(), &record) == running_.end())
        record.root = Task();
    needsCompact_ = true;
}

void TaskScheduler::Suspend(TaskRecord& record, std::coroutine_handle<> at, WaitKind kind,
                            double seconds, std::function<bool()> condition) {
    record.resumePoint = at;
    record.wait = kind;
    record.sinceFrame = time_.frameCount;
    // Copied at the moment of waiting, like the frame number above, to tell which step the wait
    // began in.
    record.sinceFixedStep = fixedStep_;
    record.condition = std::move(condition);
    if (kind == WaitKind::GameSeconds)
        record.until = time_.time + seconds;
    if (kind == WaitKind::RealSeconds)
        record.until = realNow_() + seconds;
}

void TaskScheduler::Stop(TaskHandle handle) {
    for (auto& r : records_)
        if (r->id == handle.id && !r->stopped)
            Finish(*r);
}

void TaskScheduler::StopOwnedBy(Handle owner) {
    if (!owner)
        return;
    // Goes by index because destroying a coroutine runs the destructors of its locals, and these
    // may start tasks and reallocate the vector.
    for (size_t i = 0; i < records_.size(); ++i)
        if (records_[i]->owner == owner && !records_[i]->stopped)
            Finish(*records_[i]);
}

void TaskScheduler::StopAll() {
    for (size_t i = 0; i < records_.size(); ++i)
        if (!records_[i]->stopped)
            Finish(*records_[i]);
    if (running_.empty())
        Compact();
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    for (const auto& r : records_)
        if (r->id == handle.id)
            return !r->stopped;
    return false;
}

size_t TaskScheduler::Count() const {
    return std::count_if(records_.begin(), records_.end(),
                         [](const auto& r) { return !r->stopped; });
}

bool TaskScheduler::Due(const TaskRecord& r) const {
    // A wait begun in frame 10 ends in frame 11 at the earliest, even one of 0 seconds.
    if (r.sinceFrame >= time_.frameCount)
        return false;  // never in the frame it waited
    switch (r.wait) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return time_.time + kTimeEpsilon >= r.until;
        case WaitKind::RealSeconds:
            return realNow_() + kTimeEpsilon >= r.until;
        case WaitKind::Condition:
            // An empty condition counts as met.
            return !r.condition || r.condition();
        // Fixed-step waits end up here, as ResumeFixed handles them.
        default:
            return false;
    }
}

void TaskScheduler::ResumeFrame() {
    Compact();
    const size_t count = records_.size();  // tasks started now wait for the next pass
    for (size_t i = 0; i < count; ++i) {
        TaskRecord& r = *records_[i];
        if (r.stopped)
            continue;
        if (r.owner && !ObjectDB::Resolve(r.owner)) {
            Finish(r);
            continue;
        }
        if (Due(r))
            Run(r);
    }
    Compact();
}

void TaskScheduler::ResumeFixed() {
    // Tasks started during the loop lie beyond this count and are not visited in this pass.
    const size_t count = records_.size();
    for (size_t i = 0; i < count; ++i) {
        TaskRecord& r = *records_[i];
        if (r.stopped || r.wait != WaitKind::FixedStep || r.sinceFixedStep > fixedStep_)
            continue;
        if (r.owner && !ObjectDB::Resolve(r.owner)) {
            Finish(r);
            continue;
        }
        Run(r);
    }
}

void TaskScheduler::Compact() {
    // Run still reads its record after the coroutine returns, so nothing is erased while one is on
    // the stack. The flag stays set and a later call does the work.
    if (!needsCompact_ || !running_.empty())
        return;
    std::erase_if(records_, [](const auto& r) { return r->stopped; });
    needsCompact_ = false;
}

}  // namespace engine
