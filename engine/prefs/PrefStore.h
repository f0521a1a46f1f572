#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/prefs/DataDir.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class FileLock;

// Thrown by PrefStore::Open when another process (or another store in this one) already
// has the data directory open.
class PrefStoreLockedError : public std::runtime_error {
  public:
    explicit PrefStoreLockedError(const std::filesystem::path& dataDir);
};

// The saved progress: typed keys (32-bit int, float, string) in an in-memory table, backed
// by a SQLite file. Reads never touch the disk; writes mark keys dirty; Save() commits every
// dirty key in one transaction, so a crash or power cut leaves either the previous save or
// the new one, never a mix. Main thread only.
class PrefStore {
  public:
    // Opens or creates <dataDir>/prefs.db, creating dataDir if missing. A file that is not a
    // usable store (not a database, truncated, fails its quick check, foreign layout) is
    // renamed aside to prefs.db.damaged-<local time> (with its -wal/-shm files), an error
    // line names both paths, and a fresh store starts. Throws PrefStoreLockedError when the
    // directory is in use, and std::runtime_error when the disk itself fails (out of memory,
    // I/O error, read-only file): such a file is left untouched, since it may well be fine.
    static std::unique_ptr<PrefStore> Open(const std::filesystem::path& dataDir);
    // No file at all; Save() succeeds and only clears the dirty marks.
    static std::unique_ptr<PrefStore> InMemory();

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A read of an absent key, or of a key stored with another type, returns the default.
    bool HasKey(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // A write replaces the key's value and type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every dirty key (sets and deletes) in one transaction. On failure (disk full,
    // I/O error) logs an error and returns false: the keys stay dirty for the next Save(),
    // the file keeps the last completed save, and the values in memory are unchanged.
    bool Save();
    // Keys changed or deleted since the last completed save.
    size_t DirtyCount() const { return dirty.size(); }
    // Empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return filePath; }

    // Every present key with its value (ints, floats, strings), sorted by key; for the
    // end-of-run dump and the scripts' checks.
    using KeyValue = std::variant<int32_t, float, std::string>;
    std::vector<std::pair<std::string, KeyValue>> Entries() const;

    // Stands in for a full disk: caps the file at maxPages pages (SQLite's max_page_count,
    // which never goes below the current size); 0 restores the normal cap.
    void LimitPagesForTesting(int maxPages);

  private:
    // std::monostate marks a key deleted in memory but not yet on disk.
    using Value = std::variant<std::monostate, int32_t, float, std::string>;
    struct Entry {
        Value value;
        bool dirty = false;
    };
    // Transparent hash and equality: a lookup by string_view allocates nothing.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Table = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    struct Statements;
    struct AttachResult;

    PrefStore();
    AttachResult Attach();
    void Detach();
    const Value* Find(std::string_view key) const;
    Entry& Touch(std::string_view key);
    void MarkDirty(Table::value_type& node);
    bool RunSaveTransaction(std::string& failure, int& failureCode);
    void ForgetSavedChanges();

    std::filesystem::path filePath;
    std::unique_ptr<FileLock> lock;
    sqlite3* db = nullptr;
    std::unique_ptr<Statements> statements;
    int defaultMaxPages = 0;

    Table table;
    // Nodes of `table` with unsaved changes; node addresses survive rehashing, and a node is
    // only erased after its change is on disk.
    std::vector<Table::value_type*> dirty;
    // DeleteAll() since the last save: the save clears the whole file table first.
    bool wipePending = false;
};

}  // namespace engine
