#pragma once

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace engine::testing {

// A program started by a test, with its stdout (and, when asked, its stderr) on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

inline Child StartChild(const std::vector<std::string>& args, bool withStderr = false) {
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
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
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

}  // namespace engine::testing
