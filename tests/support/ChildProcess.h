#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

// A program started by a test, with its stdout (and, when asked, its stderr) on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

// The command line that starts one of the build's programs: as given natively, after the
// emulator's words on a cross build (CITYDRIVE_TEST_EMULATOR, set by the tests' CMake), since a
// program under user-mode emulation cannot start another one of its kind by itself.
inline std::vector<std::string> ProgramCommand(const std::vector<std::string>& args) {
    std::vector<std::string> command;
    std::istringstream emulator(CITYDRIVE_TEST_EMULATOR);
    for (std::string word; emulator >> word;)
        command.push_back(word);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// Whether the tests run under a cross build's emulator.
inline bool UnderEmulation() {
    return !std::string_view(CITYDRIVE_TEST_EMULATOR).empty();
}

inline Child StartChild(const std::vector<std::string>& args, bool withStderr = false) {
    const std::vector<std::string> command = ProgramCommand(args);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        if (withStderr)
            dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return Child{pid, pipeFds[0]};
}

// Reads the child's output until `marker` shows up (or the child ends).
inline bool WaitForLine(const Child& child, const std::string& marker) {
    std::string seen;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(marker) != std::string::npos)
            return true;
    }
}

// Everything the child writes until it ends, and how it ended (waitpid's status).
inline std::string ReadAll(const Child& child) {
    std::string seen;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(child.out, buffer, sizeof buffer);
        if (n <= 0)
            return seen;
        seen.append(buffer, static_cast<size_t>(n));
    }
}

inline int WaitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// One run of a program to its end: how it ended and what it wrote.
struct ChildRun {
    int status = 0;
    std::string out, err;

    bool exited() const { return WIFEXITED(status); }
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    // The signal that ended it (SIGALRM: it outlived its limit), or 0.
    int signal() const { return WIFSIGNALED(status) ? WTERMSIG(status) : 0; }
};

struct ChildLimits {
    // A child still running after this many seconds is ended by its own alarm, which survives
    // exec: a hang fails the test instead of holding the suite.
    unsigned alarmSeconds = 120;
    // Caps the size of any file the child writes (0: no cap); past it, writes fail with EFBIG.
    off_t maxFileBytes = 0;
};

// Runs args[0] (after a cross build's emulator) with its output in files under `dir`, and
// waits for it.
inline ChildRun RunChild(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         ChildLimits limits = {}) {
    std::filesystem::create_directories(dir);
    const std::filesystem::path outPath = dir / "child.out", errPath = dir / "child.err";
    const std::vector<std::string> command = ProgramCommand(args);
    std::vector<char*> argv;
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Emulated, the same program runs some tens of times slower; the limit is for hangs.
    const unsigned alarmSeconds = limits.alarmSeconds * (UnderEmulation() ? 20u : 1u);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (limits.maxFileBytes > 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{static_cast<rlim_t>(limits.maxFileBytes),
                             static_cast<rlim_t>(limits.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &cap);
        }
        alarm(alarmSeconds);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    if (pid < 0)
        return run;
    waitpid(pid, &run.status, 0);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    run.out = read(outPath);
    run.err = read(errPath);
    return run;
}

}  // namespace engine::testing
