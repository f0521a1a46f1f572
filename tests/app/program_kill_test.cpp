// The real program killed with SIGKILL while it runs loses no key saved before the kill.

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using engine::testing::Child;
using engine::testing::WaitForLine;

Child Start(const std::vector<std::string>& args) {
    return engine::testing::StartChild(args);
}

int Wait(pid_t pid) {
    return engine::testing::WaitChild(pid);
}

fs::path WriteScript(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path file = dir / name;
    std::ofstream(file) << text;
    return file;
}

TEST(ProgramKill, KeysSavedBeforeASigkillSurviveTheRestart) {
    // Of this process alone: other builds may run this test at the same time.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("citydrive-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = (dir / "data").string();

    // Saves (the app going to the background saves), says so, and keeps playing.
    const fs::path play = WriteScript(dir, "play.script", R"(
set-pref COINSEARNED 777
set-pref PlayerName "Ann"
set-pref sounds 0.25
pause
resume
set-pref COINSEARNED 999
screenshot saved-marker.png
wait 86400
)");
    Child child = Start(
        {CITYDRIVE_EXE, "--headless", "--log", "--data-dir", data, "--script", play.string()});
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(WaitForLine(child, "saved-marker.png"));
    kill(child.pid, SIGKILL);
    const int status = Wait(child.pid);
    close(child.out);
    ASSERT_TRUE(WIFSIGNALED(status));

    // The 999 is saved only if the splash's scene change came before the kill; the keys saved
    // by the pause may not be lost either way.
    const fs::path check = WriteScript(dir, "check.script", R"(
expect pref COINSEARNED >= 777
expect pref PlayerName == "Ann"
expect pref sounds == 0.25
)");
    Child again =
        Start({CITYDRIVE_EXE, "--headless", "--data-dir", data, "--script", check.string()});
    const int checkStatus = Wait(again.pid);
    close(again.out);
    ASSERT_TRUE(WIFEXITED(checkStatus));
    EXPECT_EQ(WEXITSTATUS(checkStatus), 0);
    EXPECT_TRUE(fs::exists(dir / "data" / "prefs.db"));
    fs::remove_all(dir);
}

}  // namespace
