#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// A generational handle: slot 0 is the null handle. A handle whose generation no longer
// matches its slot reads as empty, so nothing can reach freed memory through it.
struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return slot != 0; }
    friend bool operator==(Handle, Handle) = default;
};

// The table of live engine objects (game objects and components). Main thread only.
class ObjectDB {
  public:
    static Handle Register(Object* object);
    static void Unregister(Handle handle);
    static Object* Resolve(Handle handle) {
        if (handle.slot == 0 || handle.slot >= entries().size())
            return nullptr;
        const Entry& e = entries()[handle.slot];
        return e.generation == handle.generation ? e.object : nullptr;
    }
    static size_t LiveCount();
    // How many objects have gone since the run began: what was built from raw pointers to
    // objects is still sound while this stands.
    static uint64_t Destructions() { return destructions(); }

  private:
    struct Entry {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Entry>& entries();
    static std::vector<uint32_t>& freeSlots();
    static uint64_t& destructions();
};

// Base of everything the engine hands out references to.
class Object {
  public:
    Object() : handle_(ObjectDB::Register(this)) {}
    virtual ~Object() { ObjectDB::Unregister(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    // Unique per object for the run; never reused while the slot's generation differs.
    uint64_t GetInstanceID() const { return (uint64_t(handle_.generation) << 32) | handle_.slot; }
    // Destroy() was called: the object still exists until the end-of-frame flush.
    bool IsPendingDestroy() const { return pendingDestroy_; }

  private:
    friend class Engine;
    Handle handle_;
    bool pendingDestroy_ = false;
};

// What dereferencing an empty Ref says; code that checks for the object first reports the
// same words, so a failure reads alike however it was found.
inline constexpr const char* kEmptyReference = "dereferenced an empty or destroyed reference";

// Weak reference to an object or component. Reads empty once the target is destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectDB::Resolve(handle_)); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* target = Get();
        if (!target)
            throw std::logic_error(kEmptyReference);
        return target;
    }
    T& operator*() const { return *operator->(); }
    Handle handle() const { return handle_; }
    void Reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  private:
    Handle handle_;
};

}  // namespace engine
