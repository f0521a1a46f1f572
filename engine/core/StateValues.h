/*
 * Maps names to reader functions, so a value is computed when asked for and not stored. Read and
 * Snapshot first check the entry's owner, which keeps a reader from running after the object it
 * belongs to is gone.
 */
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Named values that game systems publish for scripts and the end-of-run dump to read
// ("player.mode", "time.scale", ...). A value whose owner is destroyed reads as absent.
class StateValues {
  public:
    using Value = std::variant<bool, int64_t, double, std::string>;

    // Registering a name again replaces both its reader and its owner. With the default null
    // handle the entry lives until it is unregistered or replaced.
    void Register(std::string name, std::function<Value()> read, Handle owner = {}) {
        entries_[std::move(name)] = Entry{std::move(read), owner};
    }
    void Unregister(std::string_view name) {
        if (auto it = entries_.find(name); it != entries_.end())
            entries_.erase(it);
    }
    std::optional<Value> Read(std::string_view name) const {
        auto it = entries_.find(name);
        if (it == entries_.end() || !Alive(it->second))
            return std::nullopt;
        return it->second.read();
    }
    // Runs the reader of each live entry now, so the copy does not follow later changes; the map
    // keeps it sorted by name.
    std::map<std::string, Value, std::less<>> Snapshot() const {
        std::map<std::string, Value, std::less<>> out;
        for (const auto& [name, entry] : entries_)
            if (Alive(entry))
                out.emplace(name, entry.read());
        return out;
    }
    static std::string ToText(const Value& value);

  private:
    struct Entry {
        std::function<Value()> read;
        Handle owner;
    };
    // A null handle means no owner and counts as alive; otherwise the handle must still resolve.
    static bool Alive(const Entry& e) { return !e.owner || ObjectDB::Resolve(e.owner); }
    std::map<std::string, Entry, std::less<>> entries_;
};

inline std::string StateValues::ToText(const Value& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        // Cuts trailing zeros and then a bare point: 1.500000 becomes 1.5, and 2.000000 becomes 2.
        std::string operator()(double d) const {
            std::string text = std::to_string(d);
            text.erase(text.find_last_not_of('0') + 1);
            if (!text.empty() && text.back() == '.')
                text.pop_back();
            return text;
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace engine
