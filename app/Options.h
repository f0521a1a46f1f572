#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace citydrive {

// What the command line asked for.
struct Options {
    bool headless = false;         // no window even when a display exists
    std::filesystem::path script;  // a script to play
    bool autoplay = false;         // play the built-in script
    std::filesystem::path dump;    // where to write the end-of-run dump
    uint32_t seed = 1;
    std::filesystem::path dataDir;      // empty: the user's data directory
    std::optional<int> deviceMemoryMB;  // device facts, for trying other phones
    std::optional<std::string> deviceModel;
    std::optional<int> refreshRate;
    std::filesystem::path adsConfig;     // the simulated ad network's settings
    std::filesystem::path remoteConfig;  // the remote configuration's values
    std::optional<double> maxSeconds;    // a hard limit on the run (see the flag's help)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::filesystem::path screenshot;    // a picture of the last frame, at exit
    bool benchmark = false;              // frame-time figures at exit
    std::optional<int> trafficCars;      // traffic cars in the city (default 14)
    bool log = false;                    // keep the log output on (the game switches it off)
    std::filesystem::path record;        // write the session to this recording
    std::filesystem::path replay;        // play this recording instead of a player or a script
    std::optional<double> until;         // stop a replay this many seconds into it
    bool varyingFrames = false;          // headless, with a window's varying frame times
    std::filesystem::path frameHashes;   // a fingerprint of the simulation per frame
    std::optional<int64_t> frameDetail;  // the frame whose objects the fingerprints list
    std::filesystem::path contentDir;    // the game's data files; empty: the build's own
    bool gles = false;                   // the window on OpenGL ES 3.0
    std::optional<int> qualityLevel;     // the engine quality level for this run, over the saved
};

// The longest run --max-seconds accepts.
inline constexpr double kMaxSecondsLimit = 1e9;

// Parses argv. Returns the exit code to stop with (0 after --help, 2 for bad usage), or
// nothing when the game should run.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace citydrive
