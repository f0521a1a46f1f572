#pragma once

#include "engine/prefs/PrefStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Static access to the running game's preference store, for game code that reads and writes
// saved keys without holding the engine (the saved-progress facade, a few screens). The engine
// binds its store for as long as it lives; there is one running game per process.
class PlayerPrefs {
  public:
    static void Bind(PrefStore* store) { bound() = store; }
    static void Unbind(PrefStore* store) {
        if (bound() == store)
            bound() = nullptr;
    }
    static bool IsBound() { return bound() != nullptr; }
    // Throws std::logic_error when no engine is running.
    static PrefStore& Store();

    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    // Persists at once (the few writes the game flushes explicitly).
    static bool Save() { return Store().Save(); }

  private:
    static PrefStore*& bound() {
        static PrefStore* store = nullptr;
        return store;
    }
};

}  // namespace engine
