#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace citydrive {

// What the command line asked for.
struct Options {
    bool headless = false;             // force the headless run even when a display exists
    std::filesystem::path dataDir;     // empty: the user's data directory
    std::optional<double> maxSeconds;  // stop after this much of the game's clock
    std::filesystem::path script;      // a script to play
    std::filesystem::path dump;        // where to write the end-of-run dump
    uint32_t seed = 1;
    bool quiet = false;                 // the log switch: silence the platform output
    std::optional<int> deviceMemoryMB;  // device facts, for trying other phones
    std::optional<std::string> deviceModel;
    std::optional<int> refreshRate;
};

// Parses argv; returns the exit code to stop with (help, or a usage error), or nothing to run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace citydrive
