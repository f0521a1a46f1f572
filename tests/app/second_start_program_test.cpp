// The real program, started twice on one data folder: the first start goes through
// onboarding, the second goes straight to the menu with the saved profile.

#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace engine::testing;

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome StartOn(const fs::path& data, const fs::path& script) {
    Child child = StartChild(
        {CITYDRIVE_EXE, "--headless", "--data-dir", data.string(), "--script", script.string()},
        true);
    Outcome run;
    run.output = ReadAll(child);
    close(child.out);
    const int status = WaitChild(child.pid);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SecondStart, TheSavedProfileSkipsOnboardingAndTheMenuShowsIt) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("citydrive-second-start-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "first.script") << R"(
wait 3
expect scene "Screen Selection"
click Canvas/Country/Next
frames 2
type Canvas/Profile/Name "Ben"
type Canvas/Profile/Age "40"
click Canvas/Profile/Save
frames 3
expect scene MainMenu
click PrivacyCanvas/Privacy/Card/Accept
frames 2
click DailyRewardCanvas/DailyReward/Card/Claim
frames 2
expect pref COINSEARNED == 500
)";
    // Straight through "Screen Selection": the menu stands well before onboarding could be
    // filled in, with no privacy note and the day's reward already claimed (the window
    // still opens once after the splash, its claim switched off).
    std::ofstream(dir / "second.script") << R"(
wait 3
expect scene MainMenu
expect log-count "Loading scene 'Screen Selection'" == 1
expect text Canvas/PlayerName "Ben"
expect text Canvas/PlayerAge "40"
expect inactive PrivacyCanvas/Privacy
expect active DailyRewardCanvas/DailyReward
expect text DailyRewardCanvas/DailyReward/Card/Day1/State "Claimed"
click DailyRewardCanvas/DailyReward/Card/Claim
)";
    const Outcome first = StartOn(dir / "data", dir / "first.script");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const Outcome second = StartOn(dir / "data", dir / "second.script");
    // The last line must be refused: the claim is not offered twice in a day.
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_THAT(second.output,
                ::testing::HasSubstr("click DailyRewardCanvas/DailyReward/Card/Claim"));
    EXPECT_THAT(second.output, ::testing::Not(::testing::HasSubstr("expected")));
    fs::remove_all(dir);
}

}  // namespace
