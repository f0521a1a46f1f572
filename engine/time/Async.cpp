/*
 * Runs detached coroutines that sleep on real time. Start takes the coroutine out of its Async,
 * gives it an id and an entry, and resumes it at once; a Delay inside it calls Sleep, which stores
 * the resume point and the due time for a later ResumeDue. Finished or dropped entries stay marked
 * dead until ResumeDue erases them.
 */
#include "engine/time/Async.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

void Async::promise_type::unhandled_exception() {
    try {
        // Logged and swallowed here, the exception lets the coroutine go on to its final suspend,
        // where Resume finds it done.
        throw;
    } catch (const std::exception& e) {
        log::Error("An asynchronous task failed: {}", e.what());
    } catch (...) {
        log::Error("An asynchronous task failed");
    }
}

AsyncScheduler::~AsyncScheduler() {
    for (Entry& e : entries_)
        if (e.coroutine)
            e.coroutine.destroy();
}

void AsyncScheduler::Start(Async task, Handle owner) {
    Async::CoHandle co = task.Release();
    if (!co)
        return;
    // Set before the first resume, because Delay reads both from the promise.
    co.promise().scheduler = this;
    co.promise().id = nextId_++;
    entries_.push_back(Entry{co.promise().id, owner, co});
    Resume(entries_.back());
}

void AsyncScheduler::Resume(Entry& entry) {
    const uint64_t id = entry.id;
    Async::CoHandle co = entry.coroutine;
    running_ = id;
    co.resume();  // may start more tasks: `entry` may move, so look it up again
    running_ = 0;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    // The final suspend keeps a finished frame alive, so it is destroyed by hand and the handle
    // cleared against a second destroy.
    if (co.done()) {
        co.destroy();
        if (it != entries_.end()) {
            it->coroutine = {};
            it->dead = true;
        }
    }
}

void AsyncScheduler::Sleep(uint64_t id, Async::CoHandle at, int milliseconds) {
    for (Entry& e : entries_)
        if (e.id == id) {
            e.coroutine = at;
            // 250 ms adds 0.25 s; a negative delay counts as 0.
            e.due = realNow_() + std::max(0, milliseconds) / 1000.0;
        }
}

void AsyncScheduler::ResumeDue() {
    const double now = realNow_();
    // Ids are gathered first, because a resumed task may add entries and invalidate a loop over
    // them.
    std::vector<uint64_t> due;
    for (Entry& e : entries_) {
        if (e.dead)
            continue;
        if (e.owner && !ObjectDB::Resolve(e.owner)) {
            e.coroutine.destroy();
            e.coroutine = {};
            e.dead = true;
        } else if (now >= e.due) {
            due.push_back(e.id);
        }
    }
    for (uint64_t id : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it != entries_.end() && !it->dead)
            Resume(*it);
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void AsyncScheduler::DropOwnedBy(Handle owner) {
    if (!owner)
        return;
    for (Entry& e : entries_)
        if (!e.dead && e.owner == owner && e.id != running_) {
            e.coroutine.destroy();
            e.coroutine = {};
            e.dead = true;
        }
}

size_t AsyncScheduler::Pending() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

}  // namespace engine
