#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/time/MainThreadQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace kit::services {

// A callback list a service raises and game code listens on. Listeners register with the
// handle of the object they belong to: once that object is destroyed the listener is never
// called again, and a listener removed with Remove is not called either, even for a delivery
// that was already on its way from a worker thread.
//
// Raising happens on the main thread (Invoke) or from any thread (BindPost / Post), in which
// case each call goes through the engine's main-thread queue.
template <typename... Args>
class ServiceEvent {
  public:
    using Callback = std::function<void(const Args&...)>;
    using Id = uint64_t;

    ServiceEvent() : state_(std::make_shared<State>()) {}
    ServiceEvent(const ServiceEvent&) = delete;
    ServiceEvent& operator=(const ServiceEvent&) = delete;

    // Main thread. Returns an id for Remove.
    Id Add(Callback callback, Handle owner = {}) {
        auto slot = std::make_shared<Slot>();
        slot->callback = std::move(callback);
        slot->owner = owner;
        std::lock_guard lock(state_->mutex);
        // Listeners of destroyed owners can never be called again: forget them here.
        std::erase_if(state_->slots, [](const std::shared_ptr<Slot>& s) {
            return s->owner && !ObjectDB::Resolve(s->owner);
        });
        slot->id = state_->nextId++;
        state_->slots.push_back(slot);
        return slot->id;
    }
    Id Add(const Object& owner, Callback callback) {
        return Add(std::move(callback), owner.handle());
    }

    void Remove(Id id) {
        RemoveIf([id](const Slot& s) { return s.id == id; });
    }
    void RemoveOwnedBy(Handle owner) {
        RemoveIf([owner](const Slot& s) { return s.owner == owner; });
    }
    void Clear() {
        RemoveIf([](const Slot&) { return true; });
    }
    size_t Count() const {
        std::lock_guard lock(state_->mutex);
        return state_->slots.size();
    }

    // Main thread: calls every listener now. A failing listener is logged and the rest still
    // run, so one broken handler cannot stall the service.
    void Invoke(const Args&... args) const {
        for (const std::shared_ptr<Slot>& slot : Snapshot(*state_)) {
            if (!slot->live.load() || (slot->owner && !ObjectDB::Resolve(slot->owner)))
                continue;
            try {
                slot->callback(args...);
            } catch (const std::exception& e) {
                log::Error("A service callback failed: {}", e.what());
            }
        }
    }

    // A delivery to run later on any thread: it posts one call per listener to the queue.
    std::function<void(MainThreadQueue&)> BindPost(Args... args) const {
        return [state = state_, packed = Pack(std::move(args)...)](MainThreadQueue& queue) {
            PostTo(Snapshot(*state), packed, queue);
        };
    }
    // The same in two steps: calling the result takes the listeners as they stand then (on the
    // main thread), and what that returns posts to them later from any thread.
    std::function<std::function<void(MainThreadQueue&)>()> BindListenersLater(Args... args) const {
        return [state = state_, packed = Pack(std::move(args)...)] {
            return std::function<void(MainThreadQueue&)>(
                [slots = Snapshot(*state), packed](MainThreadQueue& queue) {
                    PostTo(slots, packed, queue);
                });
        };
    }
    // Any thread: posts the calls now.
    void Post(MainThreadQueue& queue, const Args&... args) const { BindPost(args...)(queue); }

  private:
    struct Slot {
        Id id = 0;
        Callback callback;
        Handle owner;
        std::atomic<bool> live{true};
    };
    struct State {
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> slots;
        Id nextId = 1;
    };

    using Packed = std::shared_ptr<const std::tuple<Args...>>;
    static Packed Pack(Args... args) {
        return std::make_shared<const std::tuple<Args...>>(std::move(args)...);
    }
    static void PostTo(const std::vector<std::shared_ptr<Slot>>& slots, const Packed& packed,
                       MainThreadQueue& queue) {
        for (const std::shared_ptr<Slot>& slot : slots) {
            if (!slot->live.load())
                continue;
            queue.Post(
                [slot, packed] {
                    if (slot->live.load())
                        std::apply(slot->callback, *packed);
                },
                slot->owner);
        }
    }
    static std::vector<std::shared_ptr<Slot>> Snapshot(State& state) {
        std::lock_guard lock(state.mutex);
        return state.slots;
    }
    template <typename Pred>
    void RemoveIf(Pred pred) {
        std::lock_guard lock(state_->mutex);
        std::erase_if(state_->slots, [&](const std::shared_ptr<Slot>& s) {
            if (!pred(*s))
                return false;
            s->live.store(false);
            return true;
        });
    }

    std::shared_ptr<State> state_;
};

}  // namespace kit::services
