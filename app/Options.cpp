/*
 * Turns the command line into the fields of an Options object. ParseOptions first declares the
 * options, each with the field it fills and many with a validator, then parses, then tests two
 * combinations by hand. Validators run during the parse and refuse a bad value with a message, so
 * the caller gets either filled options or an exit code. NumberIn builds validators for numbers,
 * with its limits worded by Plain. Options must be declared before the exclusion loop that names
 * them.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <spdlog/fmt/fmt.h>

#include <cmath>
#include <map>

namespace citydrive {
namespace {

// 16384 is printed as "16384" and 0.5 as "0.5"; the fixed format keeps a large whole limit from
// turning into exponent form.
std::string Plain(double value) {
    return value == std::floor(value) ? fmt::format("{:.0f}", value) : fmt::format("{}", value);
}

// A finite number in range, stated in plain figures: CLI's own checks let "nan" through and
// name a range by the double's 309-digit limit. `above` makes the lower bound exclusive.
CLI::Validator NumberIn(double min, double max, bool whole, bool above = false) {
    const std::string kind = whole ? "a whole number" : "a number";
    // The same words serve the error and the validator's description: NumberIn(320, 16384, true)
    // given 100 answers "must be a whole number from 320 to 16384, not 100".
    const std::string range = above ? "above " + Plain(min) + " and at most " + Plain(max)
                                    : "from " + Plain(min) + " to " + Plain(max);
    // In CLI11 a validator returns an empty string to accept and a message to refuse. The captures
    // are copies because the validator is used after this call has returned.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double value = 0.0;
            // The text is read into a local double and left as it is, so CLI still converts it to
            // the option's own type afterwards. For a whole number 1.5 fails because its floor is
            // 1.
            const bool ok = CLI::detail::lexical_cast(text, value) && std::isfinite(value) &&
                            (above ? value > min : value >= min) && value <= max &&
                            (!whole || value == std::floor(value));
            return ok ? std::string() : "must be " + kind + " " + range + ", not " + text;
        },
        kind + " " + range);
}

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string {
        return text.empty() ? std::string("must not be empty") : std::string();
    },
    "NOT EMPTY");

}  // namespace

// Returns nothing when the program should go on, or the exit code to stop with: 0 after a request
// such as --help, 2 after an error. An option missing from the command line leaves its field as
// the caller set it up, so the defaults named in the help texts are not set here.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App cli{
        "citydrive: an open-world driving game. Without --headless it opens a window "
        "when a display exists; headless it runs in virtual time, as fast as it can."};
    cli.add_flag("--headless", options.headless, "Run without a window, in virtual time");
    cli.add_option("--script", options.script,
                   "Play a script of commands (one per line; see the README)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--autoplay", options.autoplay,
                 "Play the built-in script: start-up, the menus and the gameplay scenes");
    cli.add_option("--dump", options.dump,
                   "At exit, write the saved keys, state values, object tree and analytics "
                   "events as JSON to this file");
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers (default 1)")
        ->check(NumberIn(0, 4294967295.0, true));
    cli.add_option("--data-dir", options.dataDir,
                   "Where saved progress lives (default: $XDG_DATA_HOME/citydrive)")
        ->check(kNotEmpty);
    cli.add_option("--device-memory", options.deviceMemoryMB,
                   "Pretend the device has this many MB of memory")
        ->check(NumberIn(1, 16777216, true));
    cli.add_option("--device-model", options.deviceModel, "Pretend to be this device model");
    cli.add_option("--refresh-rate", options.refreshRate,
                   "Pretend the screen refreshes this many times a second")
        ->check(NumberIn(1, 1000, true));
    cli.add_option("--ads-config", options.adsConfig,
                   "JSON settings of the simulated ad network (fill, latency, revenue, ...)")
        ->check(CLI::ExistingPath);
    cli.add_option("--remote-config", options.remoteConfig,
                   "JSON values of the simulated remote configuration")
        ->check(CLI::ExistingPath);
    // The last argument makes the lower bound itself out of range: 0 is refused while 0.5 passes.
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Stop after this many seconds of the game's clock or of real time, whichever "
                   "comes first (a hard limit, even while the game's clock stands still)")
        ->check(NumberIn(0, kMaxSecondsLimit, false, true));
    cli.add_option("--width", options.width, "Window width in pixels (default 1280)")
        ->check(NumberIn(320, 16384, true));
    cli.add_option("--height", options.height, "Window height in pixels (default 720)")
        ->check(NumberIn(240, 16384, true));
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the screen");
    cli.add_option("--screenshot", options.screenshot,
                   "At exit, save the last frame as a PNG (windowed runs only)");
    cli.add_flag("--benchmark", options.benchmark,
                 "At exit, print the frame count, the mean, median, 99th-percentile and longest "
                 "frame time of the game's own work and its heap allocations per frame, over "
                 "the scene the run ended in; without a script it plays the benchmark drive "
                 "(into the open world and 120 s at the wheel)");
    cli.add_option("--traffic", options.trafficCars,
                   "How many traffic cars the city keeps around the player (default 14, 0 for "
                   "none; the built-in autoplay has none unless this is given)")
        ->check(CLI::Range(0, 400));
    cli.add_flag("--log", options.log, "Keep the log output on (the game switches it off)");
    cli.add_option("--record", options.record,
                   "Record the session (its start, each frame's time and input) to this file, "
                   "for a replay");
    // The pointer is kept so that --until can require this option and the loops below can tie
    // exclusions to it. CLI11 looks an excluded option up by name at once and throws when it is
    // not declared yet, so each loop has to stand after the options it lists; --content, declared
    // last, has to wait for the second loop.
    CLI::Option* replay =
        cli.add_option("--replay", options.replay,
                       "Play a recording back: the recorded start, frame times and input "
                       "(windowed to watch it, or with --headless as fast as it goes)");
    cli.add_option("--until", options.until, "Stop a replay this many seconds into it")
        ->check(CLI::PositiveNumber)
        ->needs(replay);
    cli.add_flag("--varying-frames", options.varyingFrames,
                 "Headless, give each frame a varying frame time as a window would (seeded), "
                 "instead of a steady 1/60 s");
    // A replay's seed, saved progress, device, settings and input all come from the recording.
    for (const char* flag : {"--script", "--autoplay", "--record", "--seed", "--data-dir",
                             "--device-memory", "--device-model", "--refresh-rate", "--ads-config",
                             "--remote-config", "--max-seconds", "--varying-frames"})
        replay->excludes(flag);
    cli.add_option("--frame-hashes", options.frameHashes,
                   "Write a fingerprint of the simulation after every frame to this file, to "
                   "find where two runs of the same seed and script part");
    cli.add_option("--frame-detail", options.frameDetail,
                   "With --frame-hashes: also list every object's pose and every state value "
                   "at this frame")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--gles", options.gles,
                 "Draw with OpenGL ES 3.0, the phones' API, instead of desktop OpenGL 3.3");
    const std::map<std::string, int> qualities{{"low", 0}, {"medium", 3}, {"high", 6}};
    // The transformer swaps the name for its number before the field is filled, so "High" becomes
    // 6, whatever the case of its letters. The numbers 0, 3 and 6 are taken as they are too, and
    // other words are refused.
    cli.add_option("--quality", options.qualityLevel,
                   "Graphics quality for this run: low, medium or high (default: the saved "
                   "setting); it is not saved")
        ->transform(CLI::CheckedTransformer(qualities, CLI::ignore_case));
    cli.add_option("--content", options.contentDir,
                   "Read the game's data files (vehicles.json, placements.json, "
                   "gameplay_canvas.json) from this folder instead of the build's own")
        ->check(CLI::ExistingDirectory);
    // The recording holds the traffic count and the data files too.
    for (const char* flag : {"--traffic", "--content"})
        replay->excludes(flag);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help or the error message and returns CLI's own code, which differs by
        // kind of error; those are folded into 2, the code the checks below also use.
        const int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (!options.script.empty() && options.autoplay) {
        std::fprintf(stderr, "citydrive: --script and --autoplay cannot be used together\n");
        return 2;
    }
    if (options.frameDetail && options.frameHashes.empty()) {
        std::fprintf(stderr, "citydrive: --frame-detail needs --frame-hashes\n");
        return 2;
    }
    return std::nullopt;
}

}  // namespace citydrive
