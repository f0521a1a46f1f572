/*
 * Tests the preference store from its typed values up to its behaviour on a damaged file, a second
 * open and a full disk, plus the choice of data directory. Value tests run twice, against memory
 * and against a file that is closed and reopened, so both must follow the same rules. File tests
 * usually close one store and open another on the same directory to see what really reached the
 * disk. A store holds its directory until it is destroyed, so the old one must go before the next
 * opens. Several checks read the captured log, which has to be cleared before the step being
 * examined.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives a path that does not exist yet; whoever uses it must create it or let the store do so. The
// process id keeps parallel runs apart.
fs::path FreshDir(std::string_view name) {
    fs::path dir = fs::path(testing::TempDir()) /
                   fmt::format("citydrive-prefs-{}-{}", name, static_cast<long>(getpid()));
    fs::remove_all(dir);
    return dir;
}

// A file that cannot be opened reads as an empty string rather than an error.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files the store moved aside, main files only.
std::vector<fs::path> DamagedFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // SQLite's -wal and -shm companions may be moved along with the main file; skipping them
        // makes each damaged store count once.
        if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    return found;
}

class TempDirTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = FreshDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Tests search the whole captured log, so a message from an earlier test could otherwise
        // satisfy a check.
        log::ClearCaptured();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// ---- Values: the same rules in memory and after a round trip through the file.

enum class Backing { InMemory, FileReopened };
// GoogleTest finds this by its name and argument type and uses it to print the parameter in
// messages, instead of raw bytes.
void PrintTo(Backing backing, std::ostream* out) {
    *out << (backing == Backing::InMemory ? "InMemory" : "FileReopened");
}

class PrefStoreValues : public testing::TestWithParam<Backing> {
  protected:
    void SetUp() override {
        dir = FreshDir(GetParam() == Backing::InMemory ? "values-mem" : "values-file");
        store = GetParam() == Backing::InMemory ? PrefStore::InMemory() : PrefStore::Open(dir);
    }
    void TearDown() override {
        // Closes the store before its directory is deleted from under it.
        store.reset();
        fs::remove_all(dir);
    }
    // Saves, and for the file case reads everything back from disk in a new store.
    void SaveAndReload() {
        ASSERT_TRUE(store->Save());
        // A successful save leaves nothing pending, whichever backing is used.
        EXPECT_EQ(store->DirtyCount(), 0u);
        if (GetParam() == Backing::FileReopened) {
            // The old store must go first. In a plain assignment, Open would run while the old one
            // still held the directory, and would be refused.
            store.reset();
            store = PrefStore::Open(dir);
        }
    }

    fs::path dir;
    std::unique_ptr<PrefStore> store;
};

using Stored = std::variant<int32_t, float, std::string>;

TEST_P(PrefStoreValues, TypedReadsFollowTheStoredTypeOrFallBackToTheDefault) {
    // A NaN with extra payload bits, so a store that replaced it by the standard NaN would be
    // noticed.
    const float quietNan = std::bit_cast<float>(0x7fc01234u);
    store->SetInt("coins", 5000);
    store->SetInt("Coins", 7);  // keys are case-sensitive
    store->SetInt("min", std::numeric_limits<int32_t>::min());
    store->SetInt("max", std::numeric_limits<int32_t>::max());
    store->SetFloat("volume", 0.1f);
    store->SetFloat("negZero", -0.0f);
    store->SetFloat("nan", quietNan);
    store->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // escape before it. The quote and the SQL after it must come back as plain text.
    store->SetString("name",
                     "Ay\xc5\x9f"
                     "e '); DROP TABLE prefs; --");
    store->SetString("empty", "");
    // The explicit length keeps the part after the NUL, where a plain C string would end.
    store->SetString("withNul", std::string_view("a\0b", 3));
    store->SetInt("", 11);  // even the empty key is a key
    // Writing a key again replaces both its value and its type, in either direction between text
    // and number.
    store->SetInt("retyped", 1);
    store->SetString("retyped", "now text");
    store->SetString("shrunk", "a long string first");
    store->SetFloat("shrunk", 2.5f);
    store->SetInt("gone", 3);
    store->DeleteKey("gone");
    // Deleting a key that was never set is allowed and does nothing.
    store->DeleteKey("neverThere");
    SaveAndReload();

    // Each read: the key, the default it is given, and what must come back.
    const struct {
        const char* key;
        // Must hold the same type as the expected value, since std::get throws on a mismatch.
        Stored defaultValue;
        Stored expected;
    } reads[] = {
        {"coins", 0, 5000},
        {"Coins", 0, 7},
        {"COINS", 9, 9},
        {"min", 0, std::numeric_limits<int32_t>::min()},
        {"max", 0, std::numeric_limits<int32_t>::max()},
        {"", 0, 11},
        {"coins", 1.5f, 1.5f},                          // int key read as float
        {"coins", std::string("d"), std::string("d")},  // int key read as string
        {"volume", 0.0f, 0.1f},
        {"volume", -1, -1},  // float key read as int
        {"negZero", 1.0f, -0.0f},
        {"nan", 1.0f, quietNan},
        {"tiny", 0.0f, std::numeric_limits<float>::denorm_min()},
        {"name", std::string(),
         std::string("Ay\xc5\x9f"
                     "e '); DROP TABLE prefs; --")},
        {"name", 4, 4},
        {"empty", std::string("x"), std::string()},
        {"withNul", std::string(), std::string("a\0b", 3)},
        {"retyped", 0, 0},
        {"retyped", std::string(), std::string("now text")},
        {"shrunk", std::string("d"), std::string("d")},
        {"shrunk", 0.0f, 2.5f},
        {"gone", 42, 42},
        {"absent", std::string("fallback"), std::string("fallback")},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(fmt::format("key '{}', read as type #{}", read.key, read.expected.index()));
        // The type of the expected value picks the getter. For {"coins", 1.5f, 1.5f} that is
        // GetFloat on a key stored as an int, so the default comes back.
        if (auto* i = std::get_if<int32_t>(&read.expected)) {
            EXPECT_EQ(store->GetInt(read.key, std::get<int32_t>(read.defaultValue)), *i);
        } else if (auto* f = std::get_if<float>(&read.expected)) {
            // Bit-exact: NaN payloads and the sign of zero survive.
            float got = store->GetFloat(read.key, std::get<float>(read.defaultValue));
            // Comparing as floats would not do: NaN never equals itself, and -0.0 equals 0.0.
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(*f));
        } else {
            EXPECT_EQ(store->GetString(read.key, std::get<std::string>(read.defaultValue)),
                      std::get<std::string>(read.expected));
        }
    }
    EXPECT_TRUE(store->HasKey("coins"));
    EXPECT_TRUE(store->HasKey(""));
    // This spelling was only ever read with a default, and reading must not create a key.
    EXPECT_FALSE(store->HasKey("COINS"));
    EXPECT_FALSE(store->HasKey("gone"));
}

TEST_P(PrefStoreValues, DeleteAllRemovesSavedAndUnsavedKeysAndLaterWritesSurvive) {
    store->SetInt("coins", 1);
    store->SetString("name", "kept?");
    // Leaves one group of keys on disk and, with the next write, one only in memory, so that the
    // wipe has to cover both.
    ASSERT_TRUE(store->Save());
    store->SetFloat("unsaved", 1.0f);

    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    // Written after the wipe but saved together with it, so the save must not let the wipe take
    // this key too.
    store->SetInt("afterWipe", 2);
    SaveAndReload();

    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_FALSE(store->HasKey("unsaved"));
    EXPECT_EQ(store->GetInt("afterWipe"), 2);
}

INSTANTIATE_TEST_SUITE_P(PrefStore, PrefStoreValues,
                         testing::Values(Backing::InMemory, Backing::FileReopened),
                         [](const auto& info) {
                             // Becomes the suffix of each test's name, which GoogleTest requires
                             // to be unique and made of letters, digits or underscores.
                             return info.param == Backing::InMemory ? "InMemory" : "FileReopened";
                         });

// ---- The file.

using PrefStoreFile = TempDirTest;

// Two saves and then some unsaved edits. What comes back must be the state of the second save as a
// whole: neither the 100 of the first nor the 250 that was never saved.
TEST_F(PrefStoreFile, OnlyCompletedSavesSurviveARestart) {
    fs::path nested = dir / "a" / "b";  // created on demand
    {
        auto store = PrefStore::Open(nested);
        EXPECT_EQ(store->FilePath(), nested / "prefs.db");
        store->SetInt("coins", 100);
        store->SetString("car", "jeep");
        store->SetInt("doomed", 1);
        ASSERT_TRUE(store->Save());
        store->SetInt("coins", 150);
        store->DeleteKey("doomed");
        ASSERT_TRUE(store->Save());

        store->SetInt("coins", 250);
        store->SetInt("fresh", 9);
        store->DeleteKey("car");
        // Counts changed keys, and a deletion is a change like any other: coins, fresh and car.
        EXPECT_EQ(store->DirtyCount(), 3u);
    }
    // Logged when the store was destroyed at the end of the block above.
    EXPECT_TRUE(log::Contains("with 3 unsaved changes"));

    auto store = PrefStore::Open(nested);
    EXPECT_EQ(store->GetInt("coins"), 150);
    EXPECT_EQ(store->GetString("car"), "jeep");
    EXPECT_FALSE(store->HasKey("doomed"));
    EXPECT_FALSE(store->HasKey("fresh"));
    EXPECT_EQ(store->DirtyCount(), 0u);
    EXPECT_TRUE(DamagedFiles(nested).empty());
}

// The bytes of a real, healthy store with enough keys to span several pages.
std::string HealthyStoreBytes(const fs::path& scratch) {
    {
        auto store = PrefStore::Open(scratch);
        // 200 values of 100 bytes come to 20,000 bytes before any overhead, more than the three
        // pages the caller asks for.
        for (int i = 0; i < 200; ++i)
            store->SetString(fmt::format("key{}", i), std::string(100, 'k'));
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(store->Save());
    }
    // Read only after the store has closed, so that the main file is complete by itself.
    std::string bytes = ReadBytes(scratch / "prefs.db");
    fs::remove_all(scratch);
    return bytes;
}

TEST_F(PrefStoreFile, DamagedFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
    const std::string healthy = HealthyStoreBytes(dir / "scratch");
    // Guarantees that page 2 exists to be overwritten and that cutting the file in half really
    // removes pages.
    ASSERT_GT(healthy.size(), 3 * 4096u);
    std::string torn = healthy;
    std::fill(torn.begin() + 4096, torn.begin() + 2 * 4096, '\xab');  // page 2 overwritten

    const struct {
        const char* name;
        // Puts the unusable file, or directory, at the given path before the store is opened.
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"garbage",
         [](const fs::path& file) {
             std::string bytes(5000, '\0');
             // A fixed pattern, so the junk is the same on every run. It starts with the bytes 7
             // and 138, which is not how an SQLite file begins.
             for (size_t i = 0; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>(i * 131 + 7);
             WriteBytes(file, bytes);
         }},
        {"truncatedHeader", [&](const fs::path& file) { WriteBytes(file, healthy.substr(0, 60)); }},
        {"tornPage", [&](const fs::path& file) { WriteBytes(file, torn); }},
        {"truncatedFile",
         [&](const fs::path& file) { WriteBytes(file, healthy.substr(0, healthy.size() / 2)); }},
        {"otherProgramsDatabase",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             // A perfectly healthy database, but without the store's table; it must be set aside
             // rather than taken over.
             ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"preferenceTableOfAnotherLayout",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             // The table has the right name but lacks the key, type and value columns.
             ASSERT_EQ(
                 sqlite3_exec(db, "CREATE TABLE prefs(name, data)", nullptr, nullptr, nullptr),
                 SQLITE_OK);
             sqlite3_close(db);
         }},
        {"directoryInTheWay", [](const fs::path& file) { fs::create_directories(file / "x"); }},
        // Tables that read like ours but refuse every write.
        {"extraNotNullColumn",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             // Reading key, type and value works here, but an insert that gives no owner breaks
             // the NOT NULL rule.
             ASSERT_EQ(sqlite3_exec(db,
                                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type "
                                    "INTEGER NOT NULL, value, owner TEXT NOT NULL) WITHOUT ROWID",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"failingTrigger",
         [](const fs::path& file) {
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             // The columns match and reads succeed; it is the trigger that aborts each insert.
             ASSERT_EQ(sqlite3_exec(db,
                                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type "
                                    "INTEGER NOT NULL, value) WITHOUT ROWID;"
                                    "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN "
                                    "SELECT RAISE(ABORT, 'read only'); END",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path caseDir = dir / c.name;
        const fs::path file = caseDir / "prefs.db";
        fs::create_directories(caseDir);
        c.make(file);
        // False for the case with a directory in the way, which has no bytes to compare and is
        // recognised by its "x" entry instead.
        const bool isFile = fs::is_regular_file(file);
        const std::string before = isFile ? ReadBytes(file) : "";
        log::ClearCaptured();

        auto store = PrefStore::Open(caseDir);
        // The torn and halved files came from a store that had this key; the new store must start
        // empty, not with salvaged rows.
        EXPECT_FALSE(store->HasKey("key0"));
        const auto moved = DamagedFiles(caseDir);
        // Has to stop the test on failure, since the checks below use the first element.
        ASSERT_EQ(moved.size(), 1u);
        if (isFile)
            EXPECT_EQ(ReadBytes(moved[0]), before);  // kept exactly as found
        else
            EXPECT_TRUE(fs::is_directory(moved[0] / "x"));
        EXPECT_TRUE(log::Contains(file.string() + " is damaged"));
        EXPECT_TRUE(log::Contains("moved it to " + moved[0].string()));

        store->SetInt("coins", 1);
        ASSERT_TRUE(store->Save());
        store.reset();
        store = PrefStore::Open(caseDir);
        EXPECT_EQ(store->GetInt("coins"), 1);
        // Still one: the fresh store was accepted on the second open and not moved aside in its
        // turn.
        EXPECT_EQ(DamagedFiles(caseDir).size(), 1u);
    }
}

TEST_F(PrefStoreFile, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    fs::create_directories(dir);
    // The store returned by Open is dropped at once, which frees the directory, and the next round
    // overwrites the new prefs.db with junk again.
    for (char fill : {'x', 'y', 'z'}) {
        WriteBytes(dir / "prefs.db", std::string(3000, fill));
        PrefStore::Open(dir);
    }
    std::vector<std::string> contents;
    for (const auto& file : DamagedFiles(dir))
        contents.push_back(ReadBytes(file));
    // A directory is listed in no particular order, so the contents are sorted before comparing.
    // Three distinct copies show that none replaced another.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{std::string(3000, 'x'), std::string(3000, 'y'),
                                                  std::string(3000, 'z')}));
}

TEST_F(PrefStoreFile, SecondOpenInTheSameProcessIsRefusedUntilTheFirstCloses) {
    auto first = PrefStore::Open(dir);
    try {
        // The lock also works between two stores in one process, not just between processes.
        PrefStore::Open(dir);
        ADD_FAILURE() << "second Open succeeded";
    } catch (const PrefStoreLockedError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "another citydrive is running with this data directory: " + dir.string());
    }
    first.reset();
    EXPECT_NO_THROW(PrefStore::Open(dir));
}

// The log switch silences the game's chatter, never its failures: a failed save reaches
// stderr with the switch off, shows the player a toast and is remembered for the quit.
TEST_F(PrefStoreFile, AFailedSaveIsHeardWithTheLogOffAndShownToThePlayer) {
    Engine::Options options;
    options.clock = std::make_shared<ManualClock>();
    options.prefs = PrefStore::Open(dir);
    Engine engine(std::move(options));
    // The switch is global, so it is turned on again below, before the checks, to leave later
    // tests unaffected.
    log::SetEnabled(false);
    engine.prefs().LimitPagesForTesting(1);
    // 200,000 bytes of values, far more than a file that may not grow can take.
    for (int i = 0; i < 50; ++i)
        engine.prefs().SetString(fmt::format("big{}", i), std::string(4000, 'q'));
    testing::internal::CaptureStderr();
    // Pausing is what triggers the save, so only this call is captured.
    engine.SetApplicationPaused(true);
    const std::string err = testing::internal::GetCapturedStderr();
    log::SetEnabled(true);
    EXPECT_NE(err.find("prefs: saving " + (dir / "prefs.db").string() + " failed"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Saved progress could not be written on pause"), std::string::npos);
    EXPECT_TRUE(engine.LastSaveFailed());
    EXPECT_EQ(engine.application().CurrentToast(), "Your progress could not be saved");

    // The engine must resume first, because pausing while already paused is ignored and would not
    // save again.
    engine.SetApplicationPaused(false);
    // Zero lifts the limit, so the changes still pending can now be written.
    engine.prefs().LimitPagesForTesting(0);
    engine.SetApplicationPaused(true);
    // A later successful save clears the remembered failure.
    EXPECT_FALSE(engine.LastSaveFailed());
}

TEST_F(PrefStoreFile, FullDiskFailsTheSaveAndKeepsTheLastCompletedOne) {
    // Mixes an overwrite, a deletion and 100 large inserts, 102 changed keys in all, so a batch
    // applied only in part would show.
    auto writeBigBatch = [](PrefStore& store) {
        store.SetInt("coins", 200);
        store.DeleteKey("car");
        for (int i = 0; i < 100; ++i)
            store.SetString(fmt::format("big{}", i),
                            std::string(4000, static_cast<char>('a' + i % 26)));
    };
    {
        auto store = PrefStore::Open(dir);
        store->SetInt("coins", 100);
        store->SetString("car", "jeep");
        ASSERT_TRUE(store->Save());

        store->LimitPagesForTesting(1);  // the file may not grow any more
        writeBigBatch(*store);
        const size_t pending = store->DirtyCount();
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log::Contains("disk full"));
        // Memory keeps the new values and the keys stay dirty for a retry.
        EXPECT_EQ(store->DirtyCount(), pending);
        EXPECT_EQ(store->GetInt("coins"), 200);
        EXPECT_FALSE(store->HasKey("car"));
        // Index 3 gives 'a' + 3, which is 'd'. Comparing inside EXPECT_TRUE avoids printing 4000
        // characters on failure.
        EXPECT_TRUE(store->GetString("big3") == std::string(4000, 'd'));
        // A second attempt under the same limit must fail the same way and lose none of the
        // pending changes.
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(store->DirtyCount(), pending);
    }
    {
        auto store = PrefStore::Open(dir);
        EXPECT_TRUE(DamagedFiles(dir).empty());
        // The whole failed batch was undone, including its small changes: coins is back to 100 and
        // the car still exists.
        EXPECT_EQ(store->GetInt("coins"), 100);
        EXPECT_EQ(store->GetString("car"), "jeep");
        EXPECT_FALSE(store->HasKey("big0"));

        store->LimitPagesForTesting(1);
        writeBigBatch(*store);
        EXPECT_FALSE(store->Save());
        store->LimitPagesForTesting(0);
        // Succeeds with no value set again, because the failed save left the keys pending.
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->DirtyCount(), 0u);
    }
    auto store = PrefStore::Open(dir);
    EXPECT_EQ(store->GetInt("coins"), 200);
    EXPECT_FALSE(store->HasKey("car"));
    // 99 % 26 is 21, and 'a' + 21 is 'v'.
    EXPECT_TRUE(store->GetString("big99") == std::string(4000, 'v'));
}

// ---- Where the data lives.

class ScopedEnv {
  public:
    // Sets a variable for the lifetime of the object. The old value is copied into a string,
    // because the pointer from getenv may become invalid once the variable is changed.
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name))
            saved = old;
        Set(value);
    }
    // A variable that was not set before is removed again, not left behind with an empty value.
    ~ScopedEnv() { Set(saved ? saved->c_str() : nullptr); }

  private:
    // Null means unset; the 1 passed to setenv makes it overwrite an existing value.
    void Set(const char* value) {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept and the destructor uses it again, so the name must outlive the
    // object, as a string literal does.
    const char* name;
    std::optional<std::string> saved;
};

TEST(PrefStoreDataDir, PrefersAnAbsoluteXdgDataHomeThenHome) {
    const struct {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/x/data", "/x/data/citydrive"},
        {nullptr, "/home/p/.local/share/citydrive"},
        {"", "/home/p/.local/share/citydrive"},
        {"relative/data", "/home/p/.local/share/citydrive"},
    };
    // HOME stays fixed for the whole loop, while the other variable is set and restored once per
    // case.
    ScopedEnv home("HOME", "/home/p");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg != nullptr ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // A relative path is passed over and the directory under HOME is used, just as when the
        // variable is unset.
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace engine
