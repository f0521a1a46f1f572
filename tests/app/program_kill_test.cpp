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

// A folder of this process alone (other builds may run these tests at the same time), a play
// script that prints `marker` once it has done what must survive, and a check script.
class KillRun {
  public:
    explicit KillRun(const std::string& name)
        : dir(fs::path(::testing::TempDir()) /
              ("citydrive-kill-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~KillRun() { fs::remove_all(dir); }

    // Plays `script` and kills the program with SIGKILL as soon as it prints `marker`.
    void PlayAndKill(const std::string& script, const std::string& marker,
                     std::vector<std::string> extra = {}) {
        const fs::path play = WriteScript(dir, "play.script", script);
        std::vector<std::string> args{CITYDRIVE_EXE, "--headless", "--log",      "--data-dir",
                                      data(),        "--script",   play.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Child child = Start(args);
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(WaitForLine(child, marker));
        kill(child.pid, SIGKILL);
        const int status = Wait(child.pid);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    // Runs `script` on what the killed run left; says whether every expectation held.
    void Check(const std::string& script) {
        const fs::path check = WriteScript(dir, "check.script", script);
        Child again =
            Start({CITYDRIVE_EXE, "--headless", "--data-dir", data(), "--script", check.string()});
        const int status = Wait(again.pid);
        close(again.out);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    std::string data() const { return (dir / "data").string(); }
    const fs::path dir;
};

TEST(ProgramKill, KeysSavedBeforeASigkillSurviveTheRestart) {
    KillRun run("prefs");
    // Saves (the app going to the background saves), says so, and keeps playing.
    run.PlayAndKill(R"(
set-pref COINSEARNED 777
set-pref PlayerName "Ann"
set-pref sounds 0.25
pause
resume
set-pref COINSEARNED 999
screenshot saved-marker.png
wait 86400
)",
                    "saved-marker.png");
    // The 999 is saved only if the splash's scene change came before the kill; the keys saved
    // by the pause may not be lost either way.
    run.Check(R"(
expect pref COINSEARNED >= 777
expect pref PlayerName == "Ann"
expect pref sounds == 0.25
)");
    EXPECT_TRUE(fs::exists(run.dir / "data" / "prefs.db"));
}

TEST(ProgramKill, AGarageCarShownAsBoughtSurvivesASigkillAtOnce) {
    KillRun run("garage");
    // Buys the second garage car with exactly its price; the marker line comes the frame after
    // the garage shows it owned, and the program is killed there, before any later save.
    run.PlayAndKill(R"(
set-pref ProfileFill 1
set-pref policy 1
set-pref COINSEARNED 1500
set-pref Cutseen 1
wait 3
frames 3
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
click Canvas/Play
frames 6
click LevelCanvas/OpenWorld
frames 2
wait 2.5
click GameplayCanvas/ThirdPersonControls/GarageBtn
frames 2
click GameplayCanvas/CarSelection/RightArrow
frames 2
click GameplayCanvas/CarSelection/UnlockCarBtn
frames 1
expect active GameplayCanvas/CarSelection/SelectBtn
screenshot bought-marker.png
wait 86400
)",
                    "bought-marker.png", {"--traffic", "0"});
    run.Check(R"(
expect pref Car1 == 1
expect pref UnlockLastCar == 1
expect pref COINSEARNED == 0
)");
}

}  // namespace
