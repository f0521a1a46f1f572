// The real program fed bad input: it ends with a clear message and the documented exit code,
// never an abort, a hang or a silent success.

#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::testing::ChildLimits;
using engine::testing::ChildRun;
using engine::testing::RunChild;
using ::testing::HasSubstr;
using ::testing::Not;

// Each test works in a folder named after the process and the test. It is cleared in SetUp only,
// so a run's files stay there afterwards.
class ProgramInput : public ::testing::Test {
  protected:
    void SetUp() override {
        // Of this process alone: another build's suite may run the same test at the same time.
        dir = fs::path(::testing::TempDir()) /
              ("citydrive-input-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, and a data folder left by an earlier run would bring its
        // saved keys into this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The stream is a temporary, closed at the end of its statement, so the whole text is written
    // before a child is started on the returned path.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    ChildRun Run(std::vector<std::string> args, ChildLimits limits = {}) {
        std::vector<std::string> argv{CITYDRIVE_EXE, "--headless"};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv, dir / "run", limits);
    }
    std::string Data() const { return (dir / "data").string(); }

    fs::path dir;
};

TEST_F(ProgramInput, BadFilesAndFlagsAreRefusedWithTheirReason) {
    const std::string quit = Write("quit.script", "quit\n").string();
    // 1048576 + 10 = 1048586 bytes, just over the limit of 1 MiB.
    Write("big.script", std::string((1u << 20) + 10, '#'));
    // An ordinary open of a fifo for reading waits until somebody opens it for writing, which
    // nobody does here; a program that did not look at the kind of file first would hang.
    mkfifo((dir / "fifo").c_str(), 0600);
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string says;
    };
    // Where a flag is tested the script is a good one, so only the flag is wrong. Bad arguments
    // exit with 2; the dump into a missing folder exits with 1, as the flags themselves were
    // accepted.
    const Case cases[] = {
        {{"--script", "/dev/zero"}, 2, "/dev/zero cannot be read: it is not a regular file"},
        {{"--script", (dir / "fifo").string()}, 2, "it is not a regular file"},
        {{"--script", (dir / "big.script").string()}, 2, "larger than the limit of 1 MiB"},
        {{"--script", quit, "--ads-config", (dir / "none.json").string()}, 2, "none.json"},
        {{"--script", quit, "--remote-config", (dir / "none.json").string()}, 2, "none.json"},
        {{"--script", quit, "--data-dir", ""}, 2, "--data-dir: must not be empty"},
        {{"--script", quit, "--max-seconds", "nan"}, 2, "at most 1000000000, not nan"},
        {{"--script", quit, "--max-seconds", "inf"}, 2, "at most 1000000000, not inf"},
        {{"--script", quit, "--max-seconds", "1e999"}, 2, "at most 1000000000"},
        {{"--script", quit, "--max-seconds", "-1"}, 2, "above 0"},
        {{"--script", quit, "--device-memory", "1e999"},
         2,
         "must be a whole number from 1 to 16777216, not 1e999"},
        {{"--script", quit, "--seed", "-1"}, 2, "from 0 to 4294967295, not -1"},
        {{"--script", quit, "--refresh-rate", "nan"}, 2, "from 1 to 1000, not nan"},
        {{"--script", quit, "--dump", (dir / "no" / "dump.json").string()},
         1,
         "the dump could not be written to " + (dir / "no" / "dump.json").string() +
             ": No such file or directory"},
    };
    for (const Case& c : cases) {
        // The case's own flags come last. The case with an empty --data-dir therefore gives that
        // flag twice, and the second, empty one must still be refused.
        std::vector<std::string> args{"--data-dir", Data()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildRun run = Run(args);
        ASSERT_TRUE(run.exited()) << c.args.back() << " ended by signal " << run.signal();
        EXPECT_EQ(run.exitCode(), c.exit) << c.args.back() << "\n" << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.says)) << c.args.back();
        EXPECT_THAT(run.err, Not(HasSubstr("179769313486231570814527423731704356798070")));
    }
}

// A settings file that is there but unusable is not fatal, unlike the missing none.json above: the
// program says why and goes on. The script checks the scene before it quits, so exit code 0 also
// means the game started.
TEST_F(ProgramInput, SettingsFilesThatCannotBeUsedNameTheFileAndKeyAndPlayOn) {
    const std::string quit = Write("quit.script", "expect scene Splash\nquit\n").string();
    const std::string ads = Write("ads.json", "{\"initLatency\": 1e999}").string();
    const std::string remote = Write("remote.json", "{\n  \"fetchLatency\": -1e999\n}").string();
    const std::string typed = Write("typed.json", "{\"defaults\": {\"fill\": \"lots\"}}").string();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {{"--ads-config", ads}, {ads, "\"initLatency\"", "overflow", "no fill"}},
        {{"--remote-config", remote}, {remote, "line 2", "\"fetchLatency\"", "keeps its defaults"}},
        {{"--ads-config", typed}, {typed, "\"fill\" must be a number"}},
        {{"--ads-config", dir.string()}, {dir.string(), "it is a directory"}},
        {{"--remote-config", (dir / "fifo").string()}, {"it is not a regular file"}},
    };
    mkfifo((dir / "fifo").c_str(), 0600);
    for (const Case& c : cases) {
        std::vector<std::string> args{"--data-dir", Data(), "--script", quit};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildRun run = Run(args);
        ASSERT_TRUE(run.exited()) << c.args.back() << " ended by signal " << run.signal();
        EXPECT_EQ(run.exitCode(), 0) << c.args.back() << "\n" << run.err;
        for (const std::string& text : c.says)
            EXPECT_THAT(run.err, HasSubstr(text)) << c.args.back();
    }
}

TEST_F(ProgramInput, TheDumpWritesTextThatIsNotUtf8AgainAndAgain) {
    // The space after \xfe also ends the escape: b, a and d are hex digits and would be read into
    // it. The second key is a lone \xc3, the first byte of a two-byte character without its
    // second.
    const std::string script =
        Write("bad.script", "set-pref K \"\xff\xfe bad\"\nset-pref \"\xc3\" 1\nquit\n").string();
    const std::string dump = (dir / "dump.json").string();
    for (int run = 0; run < 2; ++run) {  // the second run reads the bad text back from the store
        const ChildRun r = Run({"--data-dir", Data(), "--script", script, "--dump", dump});
        ASSERT_TRUE(r.exited()) << "run " << run << " ended by signal " << r.signal();
        ASSERT_EQ(r.exitCode(), 0) << r.err;
        std::ifstream in(dump);
        // parse throws on text that is not UTF-8, so it also checks the rest of the dump, the bad
        // key name included.
        const nlohmann::json parsed = nlohmann::json::parse(in);
        // Each of the two bad bytes becomes one U+FFFD, written in UTF-8 as ef bf bd; the rest of
        // the text stays.
        EXPECT_EQ(parsed["prefs"]["K"], "\xef\xbf\xbd\xef\xbf\xbd bad");
    }
}

TEST_F(ProgramInput, AnEmptyScriptEndsAtOnce) {
    // --benchmark prints the frame count: an empty script runs none.
    const ChildRun run =
        Run({"--data-dir", Data(), "--benchmark", "--script", Write("e.script", "").string()},
            ChildLimits{60, 0});
    EXPECT_EQ(run.signal(), 0) << "the empty script did not end";
    EXPECT_EQ(run.exitCode(), 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("frames 0\n"));
}

TEST_F(ProgramInput, AQuitWhoseSaveFailsSaysSoAndExitsOne) {
    // Files may not grow past 64 KiB, so the quit's save of a 200 KB key fails; the log is off
    // (no --log), and the failure must still be heard.
    const std::string script =
        Write("big.script", "set-pref Big \"" + std::string(200000, 'x') + "\"\nquit\n").string();
    // The text alone, 200000 bytes, is over the 65536 allowed. The script is longer than that too,
    // but it is written by the test, which the child's limit does not touch.
    const ChildRun run = Run({"--data-dir", Data(), "--script", script}, ChildLimits{120, 65536});
    ASSERT_TRUE(run.exited()) << "ended by signal " << run.signal();
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_THAT(run.err, HasSubstr("prefs: saving"));
    EXPECT_THAT(run.err, HasSubstr("saved progress could not be written at quit"));
}

}  // namespace
