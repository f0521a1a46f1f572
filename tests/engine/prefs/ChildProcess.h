#pragma once

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace engine::testing_process {

// A helper program run with pipes on its stdin and stdout, for tests that need a second
// process. The destructor kills a child that is still running, so a failed assertion never
// leaves one behind.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& args) {
        const std::vector<std::string> command = engine::testing::ProgramCommand(args);
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& arg : command)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
        if (rc != 0) {
            pid = -1;
            throw std::runtime_error("cannot start " + args[0]);
        }
    }
    ~ChildProcess() {
        if (pid > 0)
            Kill();
        CloseInput();
        if (output >= 0)
            close(output);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child printed, without its newline; nullopt once it closed stdout.
    std::optional<std::string> ReadLine() {
        std::string line;
        char c;
        for (;;) {
            ssize_t n = read(output, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return line.empty() ? std::nullopt : std::optional(line);
            if (c == '\n')
                return line;
            line += c;
        }
    }

    void CloseInput() {
        if (input >= 0)
            close(input);
        input = -1;
    }

    // Waits for the child; returns its wait status.
    int Wait() {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }

    int Kill() {
        kill(pid, SIGKILL);
        return Wait();
    }

  private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
};

}  // namespace engine::testing_process
