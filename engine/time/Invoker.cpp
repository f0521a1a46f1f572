/*
 * Calls methods of behaviours by name once game time reaches their due time. Schedule appends an
 * entry and Cancel only marks entries dead; RunDue lists what is due, makes the calls in order,
 * moves repeating entries on and finally erases the dead ones.
 */
#include "engine/time/Invoker.h"

#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {
namespace {
// Lets a sum of frame times that rounds to just under the due time still count, so a call does not
// slip a frame.
constexpr double kTimeEpsilon = 1e-7;
}

void Invoker::Schedule(Handle owner, std::string method, double delay, double repeatRate) {
    // Negative rates pass, since they mean a single call; only 0 up to 0.00001 is refused.
    if (repeatRate >= 0.0 && repeatRate < 1e-5) {
        log::Error("InvokeRepeating of {} needs a repeat rate above 0.00001", method);
        return;
    }
    entries_.push_back(
        Entry{nextSeq_++, owner, std::move(method), time_.time + std::max(0.0, delay), repeatRate});
}

void Invoker::Cancel(Handle owner) {
    for (Entry& e : entries_)
        if (e.owner == owner)
            e.dead = true;
}

void Invoker::Cancel(Handle owner, std::string_view method) {
    for (Entry& e : entries_)
        if (e.owner == owner && e.method == method)
            e.dead = true;
}

bool Invoker::IsScheduled(Handle owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.dead && e.owner == owner; });
}

bool Invoker::IsScheduled(Handle owner, std::string_view method) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.dead && e.owner == owner && e.method == method;
    });
}

size_t Invoker::Count() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; });
}

void Invoker::RunDue() {
    // The kept list: calls come due every few frames. Taken out while it runs, so a call that
    // makes calls due (a nested run) works on a list of its own.
    std::vector<std::pair<double, uint64_t>> due = std::move(due_);
    due.clear();
    for (const Entry& e : entries_)
        if (!e.dead && time_.time + kTimeEpsilon >= e.due)
            due.emplace_back(e.due, e.seq);
    // Orders by due time, then by sequence number, so calls due at the same moment run in the
    // order they were scheduled.
    std::sort(due.begin(), due.end());
    for (const auto& [when, seq] : due) {
        // Look the entry up again: an earlier call may have cancelled or added entries.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [seq = seq](const Entry& e) { return e.seq == seq; });
        if (it == entries_.end() || it->dead)
            continue;
        auto* owner = dynamic_cast<Behaviour*>(ObjectDB::Resolve(it->owner));
        if (!owner) {
            it->dead = true;
            continue;
        }
        // The name is copied and the entry updated before the call, because the method may
        // schedule more and invalidate `it`. Updating first also lets the method cancel its own
        // repeat.
        std::string method = it->method;
        // Counts from the old due time, so lateness does not add up. With due 1.0 and rate 0.5 at
        // time 2.2, one call is made now and the entry moves to 1.5, which is due again in the
        // next pass.
        if (it->repeatRate >= 0.0)
            it->due += it->repeatRate;
        else
            it->dead = true;
        bool found = true;
        try {
            found = owner->CallMethod(method);
        } catch (const std::exception& e) {
            log::Error("Invoked method {} of '{}' failed: {}", method, owner->name(), e.what());
        }
        if (!found) {
            log::Error("Trying to Invoke method {} that was never registered", method);
            // Removes the repeats as well, or the same error would be logged at each one.
            Cancel(owner->handle(), method);
        }
    }
    due_ = std::move(due);
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
