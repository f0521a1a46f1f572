// Generated bad input through the real program: scripts, settings files and flag sets made
// from a fixed seed, each run headless to its end. Every run must end by itself with exit 0, 1
// or 2, say why when it is not 0, and leave no sanitizer report: no abort, no hang.

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Feeds 240 generated command lines, with their script and settings files, to the program and
// judges how each process ends. One Generator makes all the input before the first child starts,
// so the order in which children finish can't change what is generated. The test then keeps up to
// eight children going through Spawn, waits for whichever ends first and passes its status and
// error output to Verdict. Faults are collected and reported together at the end, along with a
// check that the exit codes 0, 1 and 2 were all reached.
constexpr int kRuns = 240;
constexpr int kParallel = 8;
constexpr unsigned kAlarmSeconds = 120;  // a run still going after this has hung

// All choices draw from one random engine, so one more or one fewer draw shifts everything
// generated after it. The same seed may also give other input under another standard library or
// compiler, because the distributions' algorithms and the order in which the operands of a + are
// evaluated are not fixed by the language.
class Generator {
  public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    // Both ends are included, and lo must not be above hi.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <typename T, size_t N>
    const T& Pick(const std::array<T, N>& items) {
        // The list must not be empty, or the range would be 0 to -1. The result refers into the
        // list itself, which is why the callers keep theirs static.
        return items[static_cast<size_t>(Int(0, int(N) - 1))];
    }

    // Mostly short times, so runs stay quick; now and then anything at all.
    std::string Number() {
        // Several entries sit on numeric limits: 2147483648 is one past the largest 32-bit int,
        // 4294967296 is 2 to the 32nd, 1e999 is too large for a double and 1e-400 too small for
        // one. Others are only partly numeric, such as 1,5, so a parser that stops at the first
        // bad character would accept them.
        static const std::array<const char*, 22> odd{
            "-1",    "2147483648", "4294967296", "1e999",  "-1e999",
            "nan",   "inf",        "-inf",       "1e-400", "99999999999999999999",
            "abc",   "0x10",       "3.",         ".5",     "-0",
            "86401", "5184001",    "1e6",        "+1",     "1,5",
            "",      "0.000001"};
        static const std::array<const char*, 6> plain{"0", "0.1", "0.2", "1", "0.05", "2"};
        // The 6 % holds for one number. A line with two of them, such as touch, has an odd one in
        // about 12 % of cases (1 - 0.94 * 0.94).
        return Chance(0.06) ? Pick(odd) : Pick(plain);
    }
    std::string Path() {
        // Well-formed paths are mixed with broken ones and with an index, 99999999999, that does
        // not fit in 32 bits. The path with a space carries its own quotes, as the callers paste
        // these strings into the line unchanged.
        static const std::array<const char*, 14> paths{"Canvas/Play",
                                                       "LevelCanvas/OpenWorld",
                                                       "GameplayCanvas/GetInCar",
                                                       "Pickups/Coin#3",
                                                       "Pickups/Coin#0",
                                                       "Pickups/Coin#99999999999",
                                                       "A/B/C",
                                                       "//",
                                                       "#",
                                                       "Coin#",
                                                       "\"Canvas/Pause Button\"",
                                                       "Logger",
                                                       "DontDestroyOnLoad",
                                                       "SoundManager"};
        return Pick(paths);
    }
    std::string Text() {
        // The quotes belong to the text. One entry lacks its closing quote, one has an escaped
        // quote inside, and the bytes ff fe are not valid UTF-8.
        static const std::array<const char*, 8> texts{
            "\"Reward Received\"", "\"\"",          "\"a \\\" b\"",
            "\"unclosed",          "Word",          "\"\xff\xfe bad\"",
            "\"Loading scene\"",   "\"impression\""};
        return Pick(texts);
    }
    std::string Op() {
        static const std::array<const char*, 8> ops{"==", "!=", "<", "<=", ">", ">=", "~", "="};
        return Pick(ops);
    }
    std::string Key() {
        static const std::array<const char*, 7> keys{"W",      "Space", "LeftShift", "F1",
                                                     "Banana", "w",     "Escape"};
        return Pick(keys);
    }
    std::string Value() {
        // 9223372036854775808 is one past the largest signed 64-bit integer.
        static const std::array<const char*, 7> values{
            "5", "0.5", "\"text\"", "CarDriving", "true", "9223372036854775808", "-2"};
        return Chance(0.3) ? Number() : Pick(values);
    }

    std::string Line() {
        // 31 equally likely draws: 0 to 29 have their own case and 30 falls to the default, quit.
        // A new case needs a higher upper bound as well; a case 30 added without it would take the
        // only draw that gives quit.
        switch (Int(0, 30)) {
            case 0:
                return "wait " + Number();
            case 1:
                return "wait-real " + Number();
            case 2:
                return "frames " + std::string(Chance(0.7) ? "3" : Number());
            case 3:
                return "click " + Path();
            case 4:
                return "press key " + Key();
            case 5:
                return "hold key " + Key() + " " + Number();
            case 6:
                return "hold axis Vertical " + Number() + " " + Number();
            case 7:
                return "touch " + Number() + " " + Number();
            case 8:
                return "drag 1 2 " + Number() + " 4 " + Number();
            case 9:
                return "pinch 960 540 " + Number() + " 400 " + Number();
            case 10:
                return "type " + Path() + " " + Text();
            case 11:
                return Chance(0.5) ? "pause" : "resume";
            case 12:
                return "set-pref K" + std::to_string(Int(0, 3)) + " " + Value();
            case 13:
                return "delete-pref K" + std::to_string(Int(0, 3));
            case 14:
                return "expect pref K" + std::to_string(Int(0, 3)) + " " + Op() + " " + Value();
            case 15:
                return "expect " + std::string(Chance(0.5) ? "active " : "visible ") + Path();
            case 16:
                return "expect text " + Path() + " " + Text();
            case 17:
                return "expect scene " + std::string(Chance(0.5) ? "Splash" : "\"Nowhere\"");
            case 18:
                return "expect state time.scale " + Op() + " " + Value();
            case 19:
                return "expect " + std::string(Chance(0.5) ? "log " : "no-log ") + Text();
            case 20:
                return "expect log-count " + Text() + " " + Op() + " " + Number();
            case 21:
                return "expect event " + Text() +
                       (Chance(0.5) ? " ecpm " + Op() + " " + Value() : "");
            case 22:
                return "expect event-count " + Text() + " " + Op() + " " + Number();
            case 23:
                return "expect near " + Path() + " " + Number() + " 0 0 " + Number();
            case 24:
                return "expect field " + Path() + " " +
                       (Chance(0.5) ? "Transform.position.y" : "Camera.fieldOfView") + " " + Op() +
                       " " + Value();
            case 25:
                return std::string(Chance(0.5) ? "key-down " : "key-up ") + Key();
            case 26:
                return "axis Horizontal " + Number();
            case 27:
                return std::string(Chance(0.5) ? "touch-down " : "touch-move ") + Number() + " " +
                       Number();
            case 28:
                return "touch-up";
            case 29: {
                static const std::array<const char*, 5> scenes{"Splash", "\"Screen Selection\"",
                                                               "Nowhere", "\"\"", "GamePlay_ZQ"};
                // The gameplay scene is slow to build: seldom.
                std::string scene = Pick(scenes);
                // One pick in five names this scene and one in ten of those is kept, so about 2 %
                // of the load-scene lines build it. The others become Splash.
                if (scene == "GamePlay_ZQ" && !Chance(0.1))
                    scene = "Splash";
                return "load-scene " + scene;
            }
            default:
                return "quit";
        }
    }

    // A line with a few bytes changed, inserted or cut.
    std::string Mutate(std::string line) {
        // ff can't occur in UTF-8 at all and c3 needs a second byte after it. The zero byte
        // survives because the text stays in a std::string, with its length, until it is written.
        static const std::array<char, 10> bytes{'"',  '#', '\t', '\\', '\xff',
                                                '\0', ' ', 'e',  '-',  '\xc3'};
        const int edits = Int(1, 3);
        // A cut at position 0 empties the line, and with nothing left there would be no valid
        // position to draw.
        for (int i = 0; i < edits && !line.empty(); ++i) {
            const size_t at = static_cast<size_t>(Int(0, int(line.size()) - 1));
            switch (Int(0, 2)) {
                case 0:
                    line[at] = Pick(bytes);
                    break;
                case 1:
                    line.insert(at, 1, Pick(bytes));
                    break;
                default:
                    // With one argument, erase removes everything from there to the end, not a
                    // single byte: cutting "wait 0.1" at 4 leaves "wait".
                    line.erase(at);
                    break;
            }
        }
        return line;
    }

    std::string Script() {
        std::string text;
        const int lines = Int(0, 12);
        for (int i = 0; i < lines; ++i)
            text += (Chance(0.04) ? Mutate(Line()) : Line()) + (Chance(0.05) ? "\r\n" : "\n");
        // The other 30 % end through a quit drawn among the lines, an error in the script or the
        // --max-seconds that every command line carries.
        if (Chance(0.7))
            text += "quit\n";
        return text;
    }

    std::string SettingsValue() {
        // All but the string with the byte ff follow the JSON grammar, so most of them get past
        // parsing and test the checks on type and range. 18446744073709551616 is one past the
        // largest unsigned 64-bit integer, and 1e999 overflows a double while 1e308 still fits.
        static const std::array<const char*, 16> values{
            "1",          "0.5",  "-1",   "1e999", "-1e999", "18446744073709551616", "\"main\"",
            "\"worker\"", "true", "null", "[]",    "{}",     "{\"fill\": 2}",        "\"\xff\"",
            "4294967296", "1e308"};
        return Pick(values);
    }

    // Makes an object of up to five fields for the ads settings or, with ads false, for the remote
    // ones. Keys are drawn independently, so the same key can appear twice in one object.
    std::string Settings(bool ads) {
        static const std::array<const char*, 10> adsKeys{
            "seed",  "online",  "initLatency", "initCallbacks", "defaults",
            "units", "consent", "fill",        "latency",       "nonsense"};
        static const std::array<const char*, 8> remoteKeys{
            "values",       "dependencyStatus", "fetchFails",      "dependencyLatency",
            "fetchLatency", "attribution",      "AdFrequencyTime", "nonsense"};
        std::string text = "{";
        const int keys = Int(0, 5);
        for (int i = 0; i < keys; ++i) {
            const std::string key = ads ? Pick(adsKeys) : Pick(remoteKeys);
            std::string value = SettingsValue();
            // These keys get an object, which puts the doubtful value one level down, as in
            // {"fill": -1}. The value drawn above is then dropped, but its draw has still moved
            // the generator on.
            if (key == "defaults" || key == "consent" || key == "values")
                value = "{\"" + std::string(ads ? "fill" : "AdFrequencyTime") +
                        "\": " + SettingsValue() + "}";
            if (key == "units")
                value = "{\"u1\": {\"latency\": " + SettingsValue() + "}}";
            // The inner parentheses make a std::string first. Without them, the + would try to add
            // two plain character pointers, which does not compile.
            text += (i ? ", " : "") + ("\"" + key + "\": ") + value;
        }
        text += "}";
        if (Chance(0.2))
            text = Mutate(text);
        // Valid JSON whose top level is an array instead of an object. It replaces the whole text,
        // including any damage done just before.
        if (Chance(0.05))
            text = "[1, 2]";
        return text;
    }

  private:
    std::mt19937 random_;
};

// One planned run. The first argument is the program itself, dir holds its input and output files,
// and pid stays -1 until Spawn has started it.
struct FuzzRun {
    std::vector<std::string> args;
    fs::path dir;
    pid_t pid = -1;
};

// A file that is missing or empty gives an empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the run as a child process and returns its pid at once, or -1 if fork failed. The caller
// has to wait for it.
pid_t Spawn(const FuzzRun& run) {
    // argv only points into these strings, so command must live until execv. Both are built before
    // the fork, which leaves the child little to do before it becomes the program.
    const std::vector<std::string> command = engine::testing::ProgramCommand(run.args);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Emulated, the program runs some tens of times slower; the limit is for hangs.
    const unsigned alarmSeconds = kAlarmSeconds * (engine::testing::UnderEmulation() ? 20u : 1u);
    const pid_t pid = fork();
    if (pid == 0) {
        // A launch that fails ends with 126 or 127, which Verdict reports because only 0, 1 and 2
        // are allowed. _exit skips the flushing of output buffers inherited from the test, which
        // would otherwise be written twice.
        FILE* out = std::freopen((run.dir / "out").c_str(), "w", stdout);
        FILE* err = std::freopen((run.dir / "err").c_str(), "w", stderr);
        if (!out || !err)
            _exit(126);
        // Relative paths among the generated arguments now resolve inside the run's own directory.
        // The same goes for the program's path, so that has to be absolute.
        if (chdir(run.dir.c_str()) != 0)
            _exit(126);
        // A pending alarm survives execv, so it is the program that gets SIGALRM, after 120
        // seconds or after 2400 under emulation.
        alarm(alarmSeconds);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Why a finished run breaks the rules, or nothing.
std::string Verdict(int status, const std::string& err) {
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "hung"
                                           : "killed by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status))
        return "did not exit";
    const int code = WEXITSTATUS(status);
    // Looked for before the exit code is judged, because a sanitizer may end the program with 1,
    // which would pass for an ordinary refusal, or may print its report and let the run go on to
    // 0.
    if (err.find("Sanitizer") != std::string::npos ||
        err.find("runtime error:") != std::string::npos)
        return "a sanitizer report";
    if (code != 0 && code != 1 && code != 2)
        return "exit code " + std::to_string(code);
    if (code != 0 && err.find_first_not_of(" \n") == std::string::npos)
        return "exit code " + std::to_string(code) + " with no message";
    return {};
}

TEST(ProgramFuzz, GeneratedScriptsSettingsAndFlagsEndCleanly) {
    // Of this process alone: another build's suite may run the same test at the same time.
    const fs::path root =
        fs::path(::testing::TempDir()) / ("citydrive-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Another seed gives another set of runs, and that set must still reach all three exit codes
    // to satisfy the check at the end.
    Generator gen(20261225);
    std::vector<FuzzRun> runs;
    for (int i = 0; i < kRuns; ++i) {
        FuzzRun run;
        run.dir = root / std::to_string(i);
        fs::create_directories(run.dir);
        run.args = {CITYDRIVE_EXE, "--headless", "--data-dir", (run.dir / "data").string()};
        auto add = [&](std::vector<std::string> more) {
            run.args.insert(run.args.end(), more.begin(), more.end());
        };
        // A hard limit keeps every run short; now and then the limit itself is the bad input.
        add({"--max-seconds", gen.Chance(0.1) ? gen.Number() : "1.5"});
        if (gen.Chance(0.9)) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // long before a child reads it.
            std::ofstream(run.dir / "s.script", std::ios::binary) << gen.Script();
            add({"--script", (run.dir / "s.script").string()});
        }
        if (gen.Chance(0.3)) {
            std::ofstream(run.dir / "ads.json", std::ios::binary) << gen.Settings(true);
            add({"--ads-config", (run.dir / "ads.json").string()});
        }
        if (gen.Chance(0.3)) {
            std::ofstream(run.dir / "remote.json", std::ios::binary) << gen.Settings(false);
            add({"--remote-config", (run.dir / "remote.json").string()});
        }
        // One dump in five goes to a folder that is not created here, to try an output path that
        // can't be opened.
        if (gen.Chance(0.3))
            add({"--dump", gen.Chance(0.8) ? (run.dir / "dump.json").string()
                                           : (run.dir / "none" / "dump.json").string()});
        static const std::array<const char*, 9> flags{
            "--seed",         "--device-memory", "--refresh-rate", "--width",    "--height",
            "--device-model", "--data-dir",      "--screenshot",   "--benchmark"};
        // The division turns 0, 1, 2, 3 into 0, 0, 1, 1: half of the runs get one extra flag and
        // none gets two.
        for (int f = gen.Int(0, 3) / 2; f > 0; --f) {
            const std::string flag = gen.Pick(flags);
            if (flag == "--benchmark")
                add({flag});
            else if (flag == "--data-dir")
                add({flag, gen.Chance(0.5) ? "" : (run.dir / "other").string()});
            else
                add({flag, gen.Chance(0.6) ? std::to_string(gen.Int(1, 2000)) : gen.Number()});
        }
        if (gen.Chance(0.05))
            add({"--no-such-flag"});
        runs.push_back(std::move(run));
    }

    std::map<pid_t, size_t> running;
    size_t next = 0;
    std::vector<std::string> faults;
    std::map<int, int> exits;  // how the runs ended, so the mix can be seen to reach every code
    while (next < runs.size() || !running.empty()) {
        // Fills the free places first, then waits below for a single child, so a slow run holds up
        // only its own place.
        while (next < runs.size() && running.size() < kParallel) {
            runs[next].pid = Spawn(runs[next]);
            ASSERT_GT(runs[next].pid, 0);
            running[runs[next].pid] = next;
            ++next;
        }
        int status = 0;
        // Takes whichever child of this process ends first. The lookup that follows skips a pid
        // that is not one of these runs.
        const pid_t done = waitpid(-1, &status, 0);
        ASSERT_GT(done, 0);
        auto it = running.find(done);
        if (it == running.end())
            continue;
        const FuzzRun& run = runs[it->second];
        running.erase(it);
        const std::string err = Read(run.dir / "err");
        // Runs killed by a signal are left out of the counts; Verdict reports those.
        if (WIFEXITED(status))
            ++exits[WEXITSTATUS(status)];
        if (std::string why = Verdict(status, err); !why.empty()) {
            std::string command;
            for (const std::string& a : run.args)
                command += " '" + a + "'";
            // Each argument is put in single quotes so that the command can be pasted into a
            // shell. The error output is cut to 2000 characters to keep the report readable.
            faults.push_back(why + ":" + command + "\n" + err.substr(0, 2000));
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    std::printf("fuzz runs by exit code: 0: %d, 1: %d, 2: %d\n", exits[0], exits[1], exits[2]);
    // Guards the generator itself: if nearly all input were refused at the start, the runs would
    // pass while testing very little. Indexing the map gives 0 for a code that never came up.
    for (int code : {0, 1, 2})
        EXPECT_GT(exits[code], 0) << "no generated run ended with exit " << code;
    // After a fault the scripts and outputs stay on disk for a rerun. Setting the variable, to
    // whatever value, keeps them after a good run too.
    if (faults.empty() && !std::getenv("CITYDRIVE_FUZZ_KEEP"))
        fs::remove_all(root);
}

}  // namespace
