/*
 * Checks the preference store across real process boundaries: that one directory admits one
 * process at a time, and that killing a writer never costs a completed save. The tests start the
 * helper program, follow its progress through the lines it prints and then open the same directory
 * themselves. Reading a line before acting is what keeps the two processes in step. Each test
 * works in its own temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/ChildProcess.h"
#include "tests/engine/prefs/CrashRounds.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_process::ChildProcess;

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              fmt::format("citydrive-prefs-{}-{}",
                          ::testing::UnitTest::GetInstance()->current_test_info()->name(),
                          static_cast<long>(getpid()));
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};
using PrefStoreProcess = TempDirTest;
using PrefStoreCrash = TempDirTest;

// Throws if the directory does not exist, so call it after a store has been opened there.
bool AnythingMovedAside(const fs::path& dir) {
    return std::any_of(fs::directory_iterator(dir), fs::directory_iterator(), [](const auto& e) {
        return e.path().filename().string().find(".damaged-") != std::string::npos;
    });
}

TEST_F(PrefStoreProcess, ASecondProcessIsRefusedWhileOneHoldsTheDirectory) {
    {
        ChildProcess holder({PREFS_HELPER, "hold", dir.string()});
        // Blocks until the helper has the store open; trying earlier could win the race and open
        // it first.
        ASSERT_EQ(holder.ReadLine(), "ready");
        try {
            PrefStore::Open(dir);
            ADD_FAILURE() << "Open succeeded while another process holds the directory";
        } catch (const PrefStoreLockedError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "another citydrive is running with this data directory: " + dir.string());
        }
        // End of input ends the helper's read loop, so it closes the store and exits with 0.
        holder.CloseInput();
        int status = holder.Wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Released when the holder exits; now the other side is refused.
    auto store = PrefStore::Open(dir);
    ChildProcess second({PREFS_HELPER, "hold", dir.string()});
    EXPECT_EQ(second.ReadLine(), "locked");
    int status = second.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
}

// A writer saves round after round and is killed at random points, often in the middle of a
// save. After every kill the store opens cleanly and holds one whole round, no older than the
// last one the writer reported as saved.
TEST_F(PrefStoreCrash, AKilledWriterNeverLosesACompletedSave) {
    const unsigned seed = std::random_device{}();
    // The seed brings back the same line counts, though not the exact moment each kill lands.
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> linesBeforeKill(0, 6);

    int onDisk = -1;  // the newest round known to be saved
    for (int kill = 0; kill < 60; ++kill) {
        SCOPED_TRACE(fmt::format("kill {}", kill));
        ChildProcess writer({PREFS_HELPER, "churn", dir.string(), std::to_string(onDisk + 1)});
        // Zero lines means a kill straight after the start, perhaps before the store is even open.
        for (int lines = linesBeforeKill(rng); lines > 0; --lines) {
            auto line = writer.ReadLine();
            ASSERT_TRUE(line.has_value()) << "the writer stopped on its own";
            if (line->starts_with("saved "))
                onDisk = std::stoi(line->substr(6));
            else
                ASSERT_EQ(*line, "open");
        }
        int status = writer.Kill();
        // Tells a real kill from a writer that had already ended by itself, for example after a
        // failed save.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited with status " << status;

        log::ClearCaptured();
        auto store = PrefStore::Open(dir);
        ASSERT_FALSE(log::Contains("damaged"));
        std::string why;
        const int round = crash::ReadRound(*store, why);
        ASSERT_NE(round, -2) << why;
        // Newer is allowed: if "saved 4" was the last line read, round 5 may have been committed
        // before the kill. The next writer then continues from the round found.
        ASSERT_GE(round, onDisk);
        onDisk = round;
    }
    EXPECT_GT(onDisk, 0);
    EXPECT_FALSE(AnythingMovedAside(dir));
}

}  // namespace
}  // namespace engine
