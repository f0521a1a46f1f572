#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace citydrive {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App cli{"citydrive: an open-world driving game"};
    cli.add_flag("--headless", options.headless, "Run without a window, in virtual time");
    cli.add_option("--data-dir", options.dataDir,
                   "Where saved progress lives (default: $XDG_DATA_HOME/citydrive)");
    cli.add_option("--max-seconds", options.maxSeconds,
                   "Stop after this many seconds of the game's clock")
        ->check(CLI::PositiveNumber);
    cli.add_option("--script", options.script, "Play a script of commands (see the README)")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump", options.dump,
                   "At exit, write the saved keys, state values and object tree as JSON");
    cli.add_option("--seed", options.seed, "Seed of the game's random numbers");
    cli.add_flag("--quiet", options.quiet, "Switch the log output off");
    cli.add_option("--device-memory", options.deviceMemoryMB, "Pretend the device has this many MB")
        ->check(CLI::PositiveNumber);
    cli.add_option("--device-model", options.deviceModel, "Pretend to be this device model");
    cli.add_option("--refresh-rate", options.refreshRate, "Pretend the screen runs at this rate")
        ->check(CLI::Range(1, 1000));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    return std::nullopt;
}

}  // namespace citydrive
