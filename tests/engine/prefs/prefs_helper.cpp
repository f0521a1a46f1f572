// A second process for the store's tests. It speaks one line per event on stdout:
//   prefs_helper hold DIR         opens the store, prints "ready", keeps it open until stdin
//                                 closes
//   prefs_helper churn DIR FIRST  opens the store, prints "open", then forever writes round
//                                 FIRST, FIRST+1, ..., saving each and printing "saved <i>"
// Log output goes to stderr so it never mixes with the protocol.
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/prefs/CrashRounds.h"

namespace {

void Say(const std::string& line) {
    std::string text = line + "\n";
    std::string_view rest = text;
    while (!rest.empty()) {
        ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (n <= 0)
            std::_Exit(4);  // the test went away
        rest.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_default_logger(spdlog::stderr_logger_st("prefs_helper"));
    const std::string_view mode = argc >= 3 ? argv[1] : "";
    try {
        if (mode == "hold") {
            auto store = engine::PrefStore::Open(argv[2]);
            Say("ready");
            char c;
            while (::read(STDIN_FILENO, &c, 1) > 0) {
            }
            return 0;
        }
        if (mode == "churn" && argc == 4) {
            auto store = engine::PrefStore::Open(argv[2]);
            Say("open");
            for (int round = std::atoi(argv[3]);; ++round) {
                engine::crash::WriteRound(*store, round);
                if (!store->Save()) {
                    Say("save failed");
                    return 1;
                }
                Say("saved " + std::to_string(round));
            }
        }
    } catch (const engine::PrefStoreLockedError&) {
        Say("locked");
        return 3;
    } catch (const std::exception& e) {
        Say(std::string("error: ") + e.what());
        return 1;
    }
    Say("usage: prefs_helper hold DIR | churn DIR FIRST");
    return 2;
}
