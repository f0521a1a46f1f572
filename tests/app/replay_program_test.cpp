// The real program records a session and replays it headless to the very same end.

#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace engine::testing;

// exitCode is -1 for a program ended by a signal, so a crash matches none of the codes the tests
// expect.
struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

Outcome RunProgram(std::vector<std::string> args) {
    args.insert(args.begin(), CITYDRIVE_EXE);
    Child child = StartChild(args, true);
    Outcome run;
    // Read to the end before waiting: a child whose output fills the pipe stops until it is read,
    // and a wait placed first would then never return.
    run.output = ReadAll(child);
    close(child.out);
    const int status = WaitChild(child.pid);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened gives an empty string, not an error, so the callers check exit
// codes or look for known text as well.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Each test records into a folder of its own, removed before and after. The replays that must
// match get the recording and a dump path but no data folder, script or settings, so what shapes
// their end must come from the recording.
class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        // Of this process alone: another build's suite may run the same test at the same time.
        dir = fs::path(::testing::TempDir()) /
              ("citydrive-replay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    // Two headless replays; both must end as `expected` (a dump) did.
    void ExpectReplaysEndAs(const fs::path& recording, const std::string& expected,
                            const std::string& stderrSays = {}) {
        // Both are held against the same dump, so the second also shows that the first left
        // nothing behind that changes the outcome.
        for (const char* name : {"replay1.json", "replay2.json"}) {
            SCOPED_TRACE(name);
            const Outcome replay = RunProgram(
                {"--headless", "--replay", recording.string(), "--dump", (dir / name).string()});
            EXPECT_EQ(replay.exitCode, 0) << replay.output;
            EXPECT_THAT(replay.output, HasSubstr("replay: "));
            if (!stderrSays.empty()) {
                EXPECT_THAT(replay.output, HasSubstr(stderrSays));
            }
            EXPECT_TRUE(Slurp(dir / name) == expected) << "the replay's dump differs";
        }
    }
    fs::path dir;
};

// Real frame times (a window's varying ones), menus clicked, keys held, a drag, an axis held,
// a pause, saved keys written by the script, a device and an ads configuration of its own.
constexpr const char* kSession = R"(
set-pref ProfileFill 1
set-pref policy 1
wait 0.5
set-pref PlayerName "Ann"
wait 2
frames 3
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
click Canvas/Play
frames 6
click LevelCanvas/OpenWorld
frames 2
expect scene GamePlay_ZQ
wait 2.5
hold key D 3
hold key W 1
drag 900 300 1100 300 0.4
pause
resume
hold axis Vertical 1.0 1.5
wait 1
)";

// The recorded run gets a device memory, an ads configuration and varying frame times by flags.
// The replays get none of them and must still write the same dump byte for byte.
TEST_F(Replay, ARecordedSessionReplaysTwiceToTheDumpItEndedWith) {
    const fs::path script = Write("session.script", kSession);
    const fs::path recording = dir / "session.cdrec";
    const Outcome recorded = RunProgram(
        {"--headless", "--varying-frames", "--data-dir", (dir / "data").string(), "--script",
         script.string(), "--record", recording.string(), "--dump",
         (dir / "recorded.json").string(), "--device-memory", "2000", "--ads-config",
         std::string(CITYDRIVE_SOURCE_DIR) + "/tests/scenarios/rewarded_coins.ads.json"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    EXPECT_THAT(recorded.output, HasSubstr("recording: "));
    const std::string expected = Slurp(dir / "recorded.json");
    // (Dumps are large: compared as a whole, reported in a line.)
    ASSERT_NE(expected.find("\"PlayerName\": \"Ann\""), std::string::npos);
    // Makes sure the script got as far as the open world; otherwise two dumps of a menu could
    // agree and prove little.
    ASSERT_NE(expected.find("\"activeScene\": \"GamePlay_ZQ\""), std::string::npos);
    ExpectReplaysEndAs(recording, expected);

    // Stopped early, it ends elsewhere: the menus, not the open world.
    const Outcome early = RunProgram({"--headless", "--replay", recording.string(), "--until", "1",
                                      "--dump", (dir / "early.json").string()});
    EXPECT_EQ(early.exitCode, 0) << early.output;
    // After 1 second the session is still in its first scene, before the clicks, which come after
    // waits of 0.5 and 2 seconds.
    EXPECT_NE(Slurp(dir / "early.json").find("\"activeScene\": \"Splash\""), std::string::npos);
}

// A script's load-scene is one of its writes: the replay starts the same load at the same frame,
// and the held input of key-down, touch-down and axis comes back as input.
TEST_F(Replay, ALoadSceneAndHeldInputReplayToTheSameEnd) {
    // The key, the axis and the finger are let go only after a further second, so the replay has
    // to keep them held over the frames in between.
    const fs::path script = Write("load.script", R"(
load-scene GamePlay_ZQ
wait 1
key-down W
axis Horizontal 0.5
touch-down 900 300
wait 1
touch-move 1100 300
key-up W
axis Horizontal 0
touch-up
wait 0.5
)");
    const fs::path recording = dir / "load.cdrec";
    const Outcome recorded =
        RunProgram({"--headless", "--varying-frames", "--data-dir", (dir / "data").string(),
                    "--script", script.string(), "--record", recording.string(), "--dump",
                    (dir / "recorded.json").string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string expected = Slurp(dir / "recorded.json");
    ASSERT_NE(expected.find("\"activeScene\": \"GamePlay_ZQ\""), std::string::npos);
    ExpectReplaysEndAs(recording, expected);
}

// A session's traffic count and data files are part of what it started from: the replay
// builds the same city with neither flag given, and refuses to be given them.
TEST_F(Replay, TheTrafficCountAndTheDataFilesComeFromTheRecording) {
    const fs::path content = dir / "content";
    // A copy, because placements.json is changed below and the source tree must stay as it is.
    fs::copy(fs::path(CITYDRIVE_SOURCE_DIR) / "content" / "data", content);
    std::string placements = Slurp(content / "placements.json");
    const std::string threeCars = "\"car\": 3";
    // Only the first match is changed, from 3 to 1. The assertion fails if the shipped data no
    // longer has that text, since the edit would then have nothing to change.
    const size_t cars = placements.find(threeCars);
    ASSERT_NE(cars, std::string::npos);
    placements.replace(cars, threeCars.size(), "\"car\": 1");
    std::ofstream(content / "placements.json", std::ios::binary) << placements;
    const fs::path script = Write("city.script", "load-scene GamePlay_ZQ\nwait 2\n");
    auto run = [&](const std::string& dump, std::vector<std::string> more) {
        std::vector<std::string> args{
            "--headless",    "--data-dir", (dir / "data").string(), "--script",
            script.string(), "--dump",     (dir / dump).string()};
        args.insert(args.end(), more.begin(), more.end());
        return RunProgram(args);
    };
    const fs::path recording = dir / "city.cdrec";
    const Outcome recorded = run("recorded.json", {"--traffic", "3", "--content", content.string(),
                                                   "--record", recording.string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    // The same script without the flags. If its dump were equal to the recorded one, a replay that
    // ignored the traffic count and the data files would pass too.
    const Outcome plain = run("plain.json", {});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    const std::string expected = Slurp(dir / "recorded.json");
    ASSERT_FALSE(expected == Slurp(dir / "plain.json")) << "the flags change the city";
    ExpectReplaysEndAs(recording, expected);

    // Each flag is tried alone, so both have to be refused by themselves, with 2, the exit code
    // for bad arguments.
    for (const std::vector<std::string>& flag :
         {std::vector<std::string>{"--traffic", "3"}, {"--content", content.string()}}) {
        SCOPED_TRACE(flag[0]);
        std::vector<std::string> args{"--headless", "--replay", recording.string()};
        args.insert(args.end(), flag.begin(), flag.end());
        const Outcome refused = RunProgram(args);
        EXPECT_EQ(refused.exitCode, 2) << refused.output;
        EXPECT_THAT(refused.output, HasSubstr("excludes"));
    }
}

TEST_F(Replay, AKilledRecordingReplaysToItsLastWholeFrameAndSaysSo) {
    // The long wait at the end keeps the program running until it is killed. The marker comes
    // after the key hold, so those frames are played before the kill.
    const fs::path script = Write("long.script", R"(
set-pref ProfileFill 1
set-pref policy 1
wait 2.6
frames 3
click DailyRewardCanvas/DailyReward/Card/Close
frames 2
hold key W 1
screenshot kill-marker.png
wait 86400
)");
    const fs::path recording = dir / "killed.cdrec";
    Child child = StartChild({CITYDRIVE_EXE, "--headless", "--log", "--varying-frames",
                              "--data-dir", (dir / "data").string(), "--script", script.string(),
                              "--record", recording.string()});
    ASSERT_GT(child.pid, 0);
    ASSERT_TRUE(WaitForLine(child, "kill-marker.png"));
    kill(child.pid, SIGKILL);
    // Waiting until the process is gone means it writes nothing more to the recording while the
    // replays read it.
    const int status = WaitChild(child.pid);
    close(child.out);
    // Ended by the signal, not by itself: an ordinary exit could have written the end that has to
    // be absent here.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The killed run wrote no dump to compare with, so the first replay's own dump is the measure
    // for the two that follow.
    const Outcome first = RunProgram(
        {"--headless", "--replay", recording.string(), "--dump", (dir / "first.json").string()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("without its end (the game was killed or crashed)"));
    // Past the splash, so frames from before the kill were really played.
    EXPECT_NE(Slurp(dir / "first.json").find("\"activeScene\": \"MainMenu\""), std::string::npos);
    ExpectReplaysEndAs(recording, Slurp(dir / "first.json"), "whole frames");
}

TEST_F(Replay, TruncatedAndGarbageRecordingsAreRefused) {
    const fs::path recording = dir / "short.cdrec";
    const Outcome recorded =
        RunProgram({"--headless", "--data-dir", (dir / "data").string(), "--script",
                    Write("short.script", "frames 3\n").string(), "--record", recording.string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string whole = Slurp(recording);

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    // The first 30 bytes are enough to be known as a recording but not to hold its whole start, so
    // the reason is that it is truncated. 4096 equal bytes already fail to be recognised.
    const Case cases[] = {
        {"truncated", whole.substr(0, 30), "is refused: it is truncated"},
        {"garbage", std::string(4096, '\x7f'), "is refused: it is not a citydrive recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bad = Write(std::string(c.what) + ".cdrec", c.bytes);
        const fs::path dump = dir / (std::string(c.what) + ".json");
        const Outcome replay =
            RunProgram({"--headless", "--replay", bad.string(), "--dump", dump.string()});
        EXPECT_EQ(replay.exitCode, 2);
        EXPECT_THAT(replay.output, HasSubstr(c.says));
        // A replay that runs writes its dump, so a missing file shows that nothing was played.
        EXPECT_FALSE(fs::exists(dump)) << "a refused recording ran";
    }
}

}  // namespace
