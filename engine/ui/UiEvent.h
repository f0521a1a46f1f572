#pragma once

#include "engine/core/Object.h"
#include "engine/log/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks on a UI element (a button's onClick, a slider's onValueChanged).
// A listener may name the object it belongs to; once that object is destroyed the listener
// is skipped and dropped, so a callback never reaches freed memory. A listener that throws
// is logged and the others still run. Listeners added or removed while the list is being
// invoked take effect from the next invocation.
template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener, const Object* owner = nullptr) {
        const ListenerId id = nextId_++;
        entries_.push_back(Entry{id, std::move(listener), owner ? owner->handle() : Handle{}});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) {
        std::erase_if(entries_,
                      [](const Entry& e) { return e.owner && !ObjectDB::Resolve(e.owner); });
        // The listeners run from a copy, so they may add and remove listeners. The outermost
        // call reuses one buffer, so an event raised every physics step allocates nothing
        // once it has run; a call from inside a listener makes its own copy. (Objects are freed
        // only at the end-of-frame flush, so an event never goes away inside its own call.)
        std::vector<Entry> nested;
        std::vector<Entry>& snapshot = invoking_ ? nested : scratch_;
        const bool outermost = !invoking_;
        invoking_ = true;
        snapshot.assign(entries_.begin(), entries_.end());
        for (const Entry& e : snapshot) {
            if (e.owner && !ObjectDB::Resolve(e.owner))
                continue;  // destroyed by an earlier listener of this call
            try {
                e.listener(args...);
            } catch (const std::exception& error) {
                log::Error("a UI callback failed: {}", error.what());
            }
        }
        if (outermost) {
            snapshot.clear();  // keeps the capacity, lets go of the listeners' captures
            invoking_ = false;
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Listener listener;
        Handle owner;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;
    bool invoking_ = false;
    ListenerId nextId_ = 1;
};

}  // namespace engine
