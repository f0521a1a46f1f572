#pragma once

#include "kit/common/Namespaces.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}

namespace kit::services {

// What the program tells the service stand-ins at start.
struct ServiceOptions {
    std::optional<std::filesystem::path> adsConfig;  // the simulated ad network; built in if none
    std::optional<std::filesystem::path> remoteConfig;  // the remote values; built in if none
    std::optional<std::filesystem::path>
        dataDir;                   // where analytics.jsonl goes; memory only if none
    std::optional<uint32_t> seed;  // overrides the ads configuration's seed
};

// Sets up the ad network, the remote configuration (and the attribution it serves) and the
// analytics sink of `engine`. Faulty files are logged and stop nothing.
void InstallServices(Engine& engine, const ServiceOptions& options);

}  // namespace kit::services
