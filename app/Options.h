#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace citydrive {

// What the command line asked for.
struct Options {
    bool headless = false;          // force the headless run even when a display exists
    std::filesystem::path dataDir;  // empty: the user's data directory
    double seconds = 5.0;           // virtual seconds the headless demo runs
    uint32_t seed = 1;
    bool quiet = false;                 // the log switch: silence the platform output
    std::optional<int> deviceMemoryMB;  // device facts, for trying other phones
    std::optional<std::string> deviceModel;
    std::optional<int> refreshRate;
};

// Parses argv; returns the exit code to stop with (help, or a usage error), or nothing to run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace citydrive
