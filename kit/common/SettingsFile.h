#pragma once

#include "kit/common/Namespaces.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit::services {

// A fault in a settings file: what is wrong and the keys that lead to it, so the loader can
// name the line.
class SettingsError : public std::runtime_error {
  public:
    SettingsError(std::vector<std::string> keys, const std::string& message)
        : std::runtime_error(message), keys_(std::move(keys)) {}
    const std::vector<std::string>& keys() const { return keys_; }

  private:
    std::vector<std::string> keys_;
};

// A JSON settings file as read: its text (for line numbers) and its value.
struct SettingsDocument {
    std::filesystem::path path;
    std::string text;
    nlohmann::json value;

    // The line of the value the keys lead to (1-based), or 0 when it cannot be found.
    int LineOf(const std::vector<std::string>& keys) const;
    // "<path>, line N: <message>" (without the line when it is not known).
    std::string Where(const std::vector<std::string>& keys, std::string_view message) const;
};

// Settings files larger than this are refused unread.
inline constexpr size_t kMaxSettingsBytes = 1u << 20;

// Where a JSON text first goes wrong: the byte offset, the keys leading there (joined by '.',
// array items by their index) and the parser's words.
struct JsonFault {
    size_t offset = 0;
    std::string keys;
    std::string pointer;  // the same place as a JSON pointer ("/tank/mass"), "" for the top
    std::string message;
};

// Walks a malformed JSON text to its first fault.
JsonFault FindJsonFault(const std::string& text);

// Reads and parses `path`. A missing, unreadable, non-regular or oversized file, and a
// malformed one (a number out of range included), is logged as an error naming the file, the
// line and the key of the fault (`what` says whose file it is) and gives nothing.
std::optional<SettingsDocument> ReadSettingsDocument(const std::filesystem::path& path,
                                                     std::string_view what);

// The 1-based line of a byte offset into `text`.
int LineOfOffset(std::string_view text, size_t offset);

// Typed access to one JSON object of a settings file; every fault throws a SettingsError with
// the keys leading to it.
class SettingsObject {
  public:
    SettingsObject(const nlohmann::json& value, std::vector<std::string> keys);

    std::optional<double> Number(std::string_view key, double min, double max) const;
    std::optional<bool> Bool(std::string_view key) const;
    std::optional<std::string> String(std::string_view key) const;
    std::optional<SettingsObject> Object(std::string_view key) const;
    const nlohmann::json& value() const { return value_; }
    std::vector<std::string> KeysTo(std::string_view key) const;

    // Keys not in `known`, as faults to warn about (a misspelt key would silently do nothing).
    std::vector<SettingsError> Unknown(std::initializer_list<std::string_view> known) const;

  private:
    const nlohmann::json* Find(std::string_view key) const;

    const nlohmann::json& value_;
    std::vector<std::string> keys_;
};

}  // namespace kit::services
