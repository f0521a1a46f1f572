#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kit::data {

// A fault in a data file: the file, the JSON pointer of the value at fault ("" for the whole
// document) and what was expected there. what() says all three, ready for stderr:
//   "content/vehicles.json: /tank/mass: expected a number from 1 to 100000, found "heavy""
class DataError : public std::runtime_error {
  public:
    DataError(std::filesystem::path file, std::string pointer, std::string problem);
    const std::filesystem::path& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    const std::string& problem() const { return problem_; }

  private:
    std::filesystem::path file_;
    std::string pointer_;
    std::string problem_;
};

// Data files larger than this are refused unread.
inline constexpr size_t kMaxDataFileBytes = 8u << 20;

class DataNode;

// One parsed data file. Read() throws a DataError for a file that is missing, unreadable,
// too large or not valid JSON (naming the line, the column and the pointer where it breaks).
class DataDocument {
  public:
    static DataDocument Read(const std::filesystem::path& path);
    static DataDocument Parse(std::filesystem::path path, const std::string& text);

    const std::filesystem::path& path() const { return *path_; }
    // The top value, which must be an object.
    DataNode root() const;

  private:
    // Shared, so the nodes stay valid however the document is moved.
    std::shared_ptr<const std::filesystem::path> path_;
    std::shared_ptr<const nlohmann::json> value_;
};

// A view of one JSON object of a data file with typed getters. Every fault throws a
// DataError naming the file, the pointer of the field and what was expected. A getter with
// "Optional" gives nothing for an absent key; the others fail on it. Numbers are checked
// against their range. Once a reader has taken what it knows, OnlyKnownKeys() fails on any
// key it did not ask for: a misspelt field would otherwise be skipped in silence.
class DataNode {
  public:
    DataNode(std::shared_ptr<const std::filesystem::path> file,
             std::shared_ptr<const nlohmann::json> document, const nlohmann::json* value,
             nlohmann::json::json_pointer pointer);

    const std::filesystem::path& file() const { return *file_; }
    std::string pointer() const { return pointer_.to_string(); }
    bool Has(std::string_view key) const;

    DataNode Object(std::string_view key) const;
    std::optional<DataNode> OptionalObject(std::string_view key) const;
    // An array of objects, with at least `minItems` of them.
    std::vector<DataNode> Objects(std::string_view key, size_t minItems = 0) const;

    float Float(std::string_view key, double min, double max) const;
    std::optional<float> OptionalFloat(std::string_view key, double min, double max) const;
    int Int(std::string_view key, int min, int max) const;
    bool Bool(std::string_view key) const;
    // A text that is not empty.
    std::string String(std::string_view key) const;
    // One of `choices`; gives its index.
    size_t Choice(std::string_view key, std::initializer_list<std::string_view> choices) const;
    // An array of at least `minCount` of `choices`, each given by its index.
    std::vector<size_t> Choices(std::string_view key,
                                std::initializer_list<std::string_view> choices,
                                size_t minCount) const;
    // Numbers in range, between minCount and maxCount of them.
    std::vector<float> Floats(std::string_view key, size_t minCount, size_t maxCount, double min,
                              double max) const;
    std::optional<std::vector<float>> OptionalFloats(std::string_view key, size_t minCount,
                                                     size_t maxCount, double min, double max) const;
    engine::Vec2 Vec2(std::string_view key, double min, double max) const;
    engine::Vec3 Vec3(std::string_view key, double min, double max) const;
    std::optional<engine::Vec3> OptionalVec3(std::string_view key, double min, double max) const;
    // [r, g, b, a], each from 0 to 1.
    engine::Color Color(std::string_view key) const;

    void OnlyKnownKeys() const;

    // Throws the DataError for `key` of this object.
    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;

  private:
    const nlohmann::json* Find(std::string_view key) const;
    // The value of `key`, which must be there; marks it as known.
    const nlohmann::json& Required(std::string_view key, std::string_view expected) const;
    [[noreturn]] void Expected(std::string_view key, std::string_view expected,
                               const nlohmann::json* found) const;
    float Number(std::string_view key, const nlohmann::json& value, double min, double max) const;
    std::vector<float> Numbers(std::string_view key, const nlohmann::json& value, size_t minCount,
                               size_t maxCount, double min, double max) const;

    std::shared_ptr<const std::filesystem::path> file_;
    std::shared_ptr<const nlohmann::json> document_;
    const nlohmann::json* value_;
    nlohmann::json::json_pointer pointer_;
    mutable std::vector<std::string> known_;
};

}  // namespace kit::data
