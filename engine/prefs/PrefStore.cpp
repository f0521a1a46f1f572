#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/prefs/FileLock.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLockedMessage = "another citydrive is running with this data directory";

// The type column's codes. Saved files depend on them: never renumber.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Siblings that belong to the database file and must move with it: a WAL left beside a
// fresh file would be replayed into it.
constexpr const char* kSiblingSuffixes[] = {"", "-wal", "-shm", "-journal"};

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct Outcome {
    int code = SQLITE_OK;
    std::string message;
    bool Ok() const { return code == SQLITE_OK; }
};

Outcome Failure(sqlite3* db, int code) {
    return {code, fmt::format("{} (sqlite error {})",
                              db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code), code)};
}

Outcome Prepare(sqlite3* db, const char* sql, Statement& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc == SQLITE_OK ? Outcome{} : Failure(db, rc);
}

// Steps a statement to the end, ignoring its rows, and resets it for the next use.
Outcome Run(sqlite3* db, sqlite3_stmt* statement) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    Outcome outcome = rc == SQLITE_DONE ? Outcome{} : Failure(db, rc);
    sqlite3_reset(statement);
    return outcome;
}

// Runs one statement and returns the first column of its first row (empty if none).
Outcome QueryText(sqlite3* db, const char* sql, std::string& text) {
    Statement statement;
    if (Outcome o = Prepare(db, sql, statement); !o.Ok())
        return o;
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* value = sqlite3_column_text(statement.get(), 0);
        text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
        return {};
    }
    text.clear();
    return rc == SQLITE_DONE ? Outcome{} : Failure(db, rc);
}

Outcome Bind(sqlite3* db, int rc) {
    return rc == SQLITE_OK ? Outcome{} : Failure(db, rc);
}

// Whether a failure to open says the file's content is unusable (move it aside), as opposed
// to a fault of the machine (memory, I/O, permissions) where the file may be perfectly fine
// and must not be touched.
bool MeansDamaged(int code, const fs::path& file) {
    switch (code & 0xff) {
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_AUTH:
        case SQLITE_INTERRUPT:
            return false;
        case SQLITE_CANTOPEN: {
            // A regular file we cannot open is a permission problem; a directory or device
            // squatting on the name is not a store.
            std::error_code ec;
            auto status = fs::symlink_status(file, ec);
            return !ec && fs::exists(status) && !fs::is_regular_file(status);
        }
        default:
            return true;
    }
}

// Writes and deletes a key of each kind inside a transaction that is always rolled back.
Outcome TrialWrite(sqlite3* db) {
    const char* steps[] = {
        "BEGIN IMMEDIATE",
        "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('citydrive.trial-write', 1, 1)",
        "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('citydrive.trial-write', 3, 'x')",
        "DELETE FROM prefs WHERE key = 'citydrive.trial-write'",
        "ROLLBACK",
    };
    for (const char* sql : steps)
        if (int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return Failure(db, rc);
    return {};
}

std::string LocalTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool AnyExists(const fs::path& file) {
    for (const char* suffix : kSiblingSuffixes) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(WithSuffix(file, suffix), ec)))
            return true;
    }
    return false;
}

// Renames the file and its siblings to <file>.damaged-<stamp>[-n], never over an existing
// name. Returns the new name of the main file; throws if any rename fails, so a fresh store
// never starts beside half of an old one.
fs::path MoveAside(const fs::path& file) {
    const fs::path base = WithSuffix(file, ".damaged-" + LocalTimeStamp());
    fs::path target = base;
    for (int n = 1; AnyExists(target); ++n)
        target = WithSuffix(base, "-" + std::to_string(n));
    for (const char* suffix : kSiblingSuffixes) {
        fs::path from = WithSuffix(file, suffix);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(from, ec)))
            continue;
        fs::rename(from, WithSuffix(target, suffix), ec);
        if (ec) {
            std::string what = fmt::format("cannot move the damaged preference file {} aside: {}",
                                           from.string(), ec.message());
            log::Error("prefs: {}", what);
            throw std::runtime_error(what);
        }
    }
    return target;
}

}  // namespace

PrefStoreLockedError::PrefStoreLockedError(const fs::path& dataDir)
    : std::runtime_error(fmt::format("{}: {}", kLockedMessage, dataDir.string())) {}

struct PrefStore::Statements {
    Statement begin, commit, rollback, upsert, erase, eraseAll;
};

struct PrefStore::AttachResult {
    bool ok = false;
    bool damaged = false;
    std::string reason;
};

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() {
    if (db != nullptr && !dirty.empty())
        log::Warn("prefs: closing {} with {} unsaved changes", filePath.string(), dirty.size());
    Detach();
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
    return std::unique_ptr<PrefStore>(new PrefStore());
}

std::unique_ptr<PrefStore> PrefStore::Open(const fs::path& dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::string what =
            fmt::format("cannot create the data directory {}: {}", dataDir.string(), ec.message());
        log::Error("prefs: {}", what);
        throw std::runtime_error(what);
    }

    std::unique_ptr<PrefStore> store(new PrefStore());
    try {
        store->lock = FileLock::TryAcquire(dataDir / "prefs.lock");
    } catch (const std::system_error& e) {
        log::Error("prefs: {}", e.what());
        throw;
    }
    if (!store->lock)
        throw PrefStoreLockedError(dataDir);

    store->filePath = dataDir / "prefs.db";
    AttachResult result = store->Attach();
    if (!result.ok && result.damaged) {
        fs::path aside = MoveAside(store->filePath);
        log::Error("prefs: {} is damaged ({}); moved it to {} and started a fresh store",
                   store->filePath.string(), result.reason, aside.string());
        result = store->Attach();
    }
    if (!result.ok) {
        std::string what = fmt::format("cannot open the preference store {}: {}",
                                       store->filePath.string(), result.reason);
        log::Error("prefs: {}", what);
        throw std::runtime_error(what);
    }
    log::Info("prefs: opened {} ({} keys)", store->filePath.string(), store->table.size());
    return store;
}

PrefStore::AttachResult PrefStore::Attach() {
    auto fail = [this](const Outcome& outcome) {
        AttachResult result{false, MeansDamaged(outcome.code, filePath), outcome.message};
        Detach();
        return result;
    };
    auto damaged = [this](std::string reason) {
        Detach();
        return AttachResult{false, true, std::move(reason)};
    };

    int rc = sqlite3_open_v2(filePath.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK)
        return fail(Failure(db, rc));
    // Until the file has passed its checks, closing must not checkpoint anything into it:
    // a damaged file is kept exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) {
        Detach();
        return {false, false, "the file is read-only"};
    }

    // Checks come before anything that writes (switching to WAL rewrites the header).
    std::string text;
    if (Outcome o = QueryText(db, "PRAGMA quick_check", text); !o.Ok())
        return fail(o);
    if (text != "ok") {
        std::replace(text.begin(), text.end(), '\n', ' ');  // keep the log line one line
        return damaged("quick check: " + text);
    }

    // An empty file is ours from an interrupted first start; any other database must hold
    // our table, or it is some other program's file (or another layout) and not ours to
    // write into.
    {
        Statement tables;
        if (Outcome o = Prepare(db,
                                "SELECT count(*), count(*) FILTER (WHERE name = 'prefs') "
                                "FROM sqlite_schema WHERE type = 'table'",
                                tables);
            !o.Ok())
            return fail(o);
        if (sqlite3_step(tables.get()) != SQLITE_ROW)
            return fail(Failure(db, sqlite3_errcode(db)));
        const int tableCount = sqlite3_column_int(tables.get(), 0);
        const bool hasPrefs = sqlite3_column_int(tables.get(), 1) > 0;
        if (tableCount > 0 && !hasPrefs)
            return damaged("it holds no preference table");
        Statement columns;
        if (Outcome o = Prepare(db, "SELECT key, type, value FROM prefs", columns);
            hasPrefs && !o.Ok())
            return damaged("its preference table has another layout: " + o.message);
        // A table that reads like ours may still refuse our writes (an extra NOT NULL column,
        // a failing trigger); every save would then fail. A trial write, rolled back, finds
        // out now. Rolled back, it leaves the file as it was.
        if (hasPrefs) {
            Outcome trial = TrialWrite(db);
            if (!trial.Ok()) {
                if (sqlite3_get_autocommit(db) == 0)
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                if (MeansDamaged(trial.code, filePath))
                    return damaged("its preference table refuses writes: " + trial.message);
                return fail(trial);
            }
        }
    }

    if (Outcome o = QueryText(db, "PRAGMA journal_mode=WAL", text); !o.Ok())
        return fail(o);
    if (text != "wal") {
        Detach();
        return {false, false, "the file system does not support write-ahead logging"};
    }
    if (int r = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        r != SQLITE_OK)
        return fail(Failure(db, r));
    if (int r = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr); r != SQLITE_OK)
        return fail(Failure(db, r));

    Statement rows;
    if (Outcome o = Prepare(db, "SELECT key, type, value FROM prefs", rows); !o.Ok())
        return fail(o);
    table.clear();
    dirty.clear();
    wipePending = false;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        std::string key(keyText != nullptr ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
        int type = sqlite3_column_int(rows.get(), 1);
        const int storage = sqlite3_column_type(rows.get(), 2);
        const sqlite3_int64 number =
            storage == SQLITE_INTEGER ? sqlite3_column_int64(rows.get(), 2) : 0;
        Value value;
        if (type == kTypeInt && storage == SQLITE_INTEGER &&
            number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            value = static_cast<int32_t>(number);
        } else if (type == kTypeFloat && storage == SQLITE_INTEGER && number >= 0 &&
                   number <= std::numeric_limits<uint32_t>::max()) {
            value = std::bit_cast<float>(static_cast<uint32_t>(number));
        } else if (type == kTypeString && storage == SQLITE_TEXT) {
            const char* s = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
            value = std::string(s != nullptr ? s : "",
                                static_cast<size_t>(sqlite3_column_bytes(rows.get(), 2)));
        } else {
            // Probably written by a newer build: keep the row, but do not guess its value.
            log::Warn("prefs: key '{}' in {} has a type this build cannot read ({}); left as is",
                      key, filePath.string(), type);
            continue;
        }
        table.insert_or_assign(std::move(key), Entry{std::move(value), false});
    }
    if (rc != SQLITE_DONE) {
        table.clear();
        return fail(Failure(db, rc));
    }
    rows.reset();

    auto s = std::make_unique<Statements>();
    const struct {
        Statement* out;
        const char* sql;
    } prepared[] = {
        {&s->begin, "BEGIN IMMEDIATE"},
        {&s->commit, "COMMIT"},
        {&s->rollback, "ROLLBACK"},
        {&s->upsert, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        {&s->erase, "DELETE FROM prefs WHERE key = ?1"},
        {&s->eraseAll, "DELETE FROM prefs"},
    };
    for (const auto& p : prepared)
        if (Outcome o = Prepare(db, p.sql, *p.out, SQLITE_PREPARE_PERSISTENT); !o.Ok())
            return fail(o);
    statements = std::move(s);

    if (Outcome o = QueryText(db, "PRAGMA max_page_count", text); !o.Ok())
        return fail(o);
    defaultMaxPages = std::atoi(text.c_str());

    // The file is healthy: let the last close fold the WAL back in as usual.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {true, false, {}};
}

void PrefStore::Detach() {
    statements.reset();
    // close_v2: a statement still alive in the caller's scope completes the close when it
    // is finalized, instead of the connection leaking.
    if (db != nullptr)
        sqlite3_close_v2(db);
    db = nullptr;
}

const PrefStore::Value* PrefStore::Find(std::string_view key) const {
    auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second.value;
}

bool PrefStore::HasKey(std::string_view key) const {
    const Value* value = Find(key);
    return value != nullptr && !std::holds_alternative<std::monostate>(*value);
}

int32_t PrefStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    const int32_t* stored = value != nullptr ? std::get_if<int32_t>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const float* stored = value != nullptr ? std::get_if<float>(value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const std::string* stored = value != nullptr ? std::get_if<std::string>(value) : nullptr;
    return stored != nullptr ? *stored : std::string(defaultValue);
}

void PrefStore::MarkDirty(Table::value_type& node) {
    if (node.second.dirty)
        return;
    node.second.dirty = true;
    dirty.push_back(&node);
}

PrefStore::Entry& PrefStore::Touch(std::string_view key) {
    auto it = table.find(key);
    if (it == table.end())
        it = table.emplace(std::string(key), Entry{}).first;
    MarkDirty(*it);
    return it->second;
}

void PrefStore::SetInt(std::string_view key, int32_t value) {
    Touch(key).value.emplace<int32_t>(value);
}

void PrefStore::SetFloat(std::string_view key, float value) {
    Touch(key).value.emplace<float>(value);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    Value& stored = Touch(key).value;
    if (auto* text = std::get_if<std::string>(&stored))
        text->assign(value);  // reuses the old capacity
    else
        stored.emplace<std::string>(value);
}

void PrefStore::DeleteKey(std::string_view key) {
    auto it = table.find(key);
    if (it == table.end() || std::holds_alternative<std::monostate>(it->second.value))
        return;
    it->second.value = std::monostate{};
    MarkDirty(*it);
}

void PrefStore::DeleteAll() {
    for (auto& node : table) {
        if (std::holds_alternative<std::monostate>(node.second.value))
            continue;
        node.second.value = std::monostate{};
        MarkDirty(node);
    }
    wipePending = true;
}

bool PrefStore::Save() {
    if (dirty.empty() && !wipePending)
        return true;
    if (db == nullptr) {
        ForgetSavedChanges();
        return true;
    }
    std::string failure;
    int code = SQLITE_OK;
    if (!RunSaveTransaction(failure, code)) {
        // Most errors end the transaction by themselves; make sure none stays open.
        if (sqlite3_get_autocommit(db) == 0)
            Run(db, statements->rollback.get());
        if ((code & 0xff) == SQLITE_FULL)
            log::Error(
                "prefs: saving {} failed: disk full ({}); {} changes are kept for the "
                "next save",
                filePath.string(), failure, dirty.size());
        else
            log::Error("prefs: saving {} failed: {}; {} changes are kept for the next save",
                       filePath.string(), failure, dirty.size());
        return false;
    }
    ForgetSavedChanges();
    return true;
}

bool PrefStore::RunSaveTransaction(std::string& failure, int& failureCode) {
    auto check = [&](const Outcome& outcome) {
        if (outcome.Ok())
            return true;
        failureCode = outcome.code;
        failure = outcome.message;
        return false;
    };
    Statements& s = *statements;
    if (!check(Run(db, s.begin.get())))
        return false;
    if (wipePending && !check(Run(db, s.eraseAll.get())))
        return false;
    sqlite3_stmt* upsert = s.upsert.get();
    sqlite3_stmt* erase = s.erase.get();
    for (const Table::value_type* node : dirty) {
        const std::string& key = node->first;
        const Value& value = node->second.value;
        if (std::holds_alternative<std::monostate>(value)) {
            if (wipePending)
                continue;  // already gone with the rest
            if (!check(Bind(db, sqlite3_bind_text64(erase, 1, key.data(), key.size(), SQLITE_STATIC,
                                                    SQLITE_UTF8))) ||
                !check(Run(db, erase)))
                return false;
            continue;
        }
        int rc = sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK) {
            if (const auto* i = std::get_if<int32_t>(&value)) {
                rc = sqlite3_bind_int(upsert, 2, kTypeInt);
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_int(upsert, 3, *i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                // The bit pattern, so NaN payloads and -0 come back exactly.
                rc = sqlite3_bind_int(upsert, 2, kTypeFloat);
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_int64(upsert, 3, std::bit_cast<uint32_t>(*f));
            } else {
                const auto& text = std::get<std::string>(value);
                rc = sqlite3_bind_int(upsert, 2, kTypeString);
                if (rc == SQLITE_OK)
                    rc = sqlite3_bind_text64(upsert, 3, text.data(), text.size(), SQLITE_STATIC,
                                             SQLITE_UTF8);
            }
        }
        if (!check(Bind(db, rc)) || !check(Run(db, upsert)))
            return false;
    }
    return check(Run(db, s.commit.get()));
}

void PrefStore::ForgetSavedChanges() {
    for (Table::value_type* node : dirty) {
        node->second.dirty = false;
        if (std::holds_alternative<std::monostate>(node->second.value))
            table.erase(table.find(std::string_view(node->first)));
    }
    dirty.clear();
    wipePending = false;
}

void PrefStore::LimitPagesForTesting(int maxPages) {
    if (db == nullptr)
        return;
    // PRAGMA takes no bound parameters; this is our own integer, never outside text.
    std::string sql =
        fmt::format("PRAGMA max_page_count = {}", maxPages > 0 ? maxPages : defaultMaxPages);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

std::vector<std::pair<std::string, PrefStore::KeyValue>> PrefStore::Entries() const {
    std::vector<std::pair<std::string, KeyValue>> out;
    out.reserve(table.size());
    for (const auto& [key, entry] : table) {
        if (const auto* i = std::get_if<int32_t>(&entry.value))
            out.emplace_back(key, *i);
        else if (const auto* f = std::get_if<float>(&entry.value))
            out.emplace_back(key, *f);
        else if (const auto* text = std::get_if<std::string>(&entry.value))
            out.emplace_back(key, *text);
    }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

}  // namespace engine
