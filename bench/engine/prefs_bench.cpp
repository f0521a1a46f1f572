/*
 * Times reads, writes and saves of a hundred integer preferences through engine::PrefStore, and a
 * commit of as many rows made directly with SQLite for comparison. The read and write cases use an
 * in-memory store, while the two commit cases each work in a scratch directory. Key names and the
 * first fill are made ahead of the timed loops, so their cost stays out of the figures.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 100;

std::vector<std::string> KeyNames() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.push_back("SavedKey" + std::to_string(i));
    return keys;
}

// A fresh directory under /tmp, removed when the benchmark ends.
class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/citydrive-prefs-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~ScratchDir() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Indexes keys up to kKeys, so the list must hold at least that many names.
void Fill(engine::PrefStore& store, const std::vector<std::string>& keys) {
    for (int i = 0; i < kKeys; ++i)
        store.SetInt(keys[i], i);
    store.Save();
}

void BM_PrefStoreGetInt(benchmark::State& state) {
    auto store = engine::PrefStore::InMemory();
    const auto keys = KeyNames();
    Fill(*store, keys);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(keys[i]));
        i = (i + 1) % kKeys;
    }
}
BENCHMARK(BM_PrefStoreGetInt);

void BM_PrefStoreSetInt(benchmark::State& state) {
    auto store = engine::PrefStore::InMemory();
    const auto keys = KeyNames();
    Fill(*store, keys);
    size_t i = 0;
    int32_t value = 0;
    for (auto _ : state) {
        // Key 0 gets 1, then 101 a full round later, so a write never repeats the value the key
        // holds.
        store->SetInt(keys[i], ++value);
        i = (i + 1) % kKeys;
    }
    benchmark::DoNotOptimize(store->DirtyCount());
}
BENCHMARK(BM_PrefStoreSetInt);

void BM_PrefStoreSave100Dirty(benchmark::State& state) {
    // Declared before the store, so it is destroyed after it.
    ScratchDir dir;
    const bool logging = engine::log::Enabled();
    engine::log::SetEnabled(false);  // no "opened" line in the middle of the table
    auto store = engine::PrefStore::Open(dir.path);
    engine::log::SetEnabled(logging);
    const auto keys = KeyNames();
    Fill(*store, keys);
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        // Round 1 gives key 0 the value 1 and round 2 gives it 2, so all hundred values change
        // before each save. These writes are timed along with it.
        for (int i = 0; i < kKeys; ++i)
            store->SetInt(keys[i], round + i);
        if (!store->Save())
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PrefStoreSave100Dirty)->Unit(benchmark::kMicrosecond);

// The floor for the save above: the same rows, the same table and the same durability,
// written straight to SQLite.
void BM_BareSqliteCommit100(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open((dir.path / "bare.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                     "value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The text belongs to the connection, so it is read before the close.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                       &insert, nullptr);
    const auto keys = KeyNames();
    int32_t round = 0;
    for (auto _ : state) {
        ++round;
        // One transaction holds all hundred rows; otherwise each insert would commit by itself.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < kKeys; ++i) {
            // SQLITE_STATIC makes SQLite use the key's bytes in place, so keys must stay unchanged
            // while bound.
            sqlite3_bind_text(insert, 1, keys[i].data(), static_cast<int>(keys[i].size()),
                              SQLITE_STATIC);
            sqlite3_bind_int(insert, 2, 1);
            sqlite3_bind_int(insert, 3, round + i);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(insert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
    }
    // sqlite3_close refuses while a statement is still open, so this goes first.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteCommit100)->Unit(benchmark::kMicrosecond);

}  // namespace
