#pragma once

#include "kit/common/Namespaces.h"

#include "kit/remoteconfig/RemoteConfigTypes.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kit::services {
class SettingsError;
}  // namespace kit::services

namespace kit::remoteconfig {

// What the simulated remote-configuration service serves: read from the remote configuration
// file, or built in.
struct RemoteServerSettings {
    // The remote values by key: booleans, numbers or texts.
    std::map<std::string, nlohmann::json, std::less<>> values;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    bool fetchFails = false;         // every fetch fails (the values keep their defaults)
    double dependencyLatency = 0.2;  // real seconds for the dependency check
    double fetchLatency = 0.5;       // real seconds for a fetch that goes to the network
    // The attribution dictionary served alongside (its "channel_name" marks organic users).
    nlohmann::json attribution = {{"channel_name", "Organic"}};

    // The values a freshly set-up console would serve: ads on, 20 s between interstitials.
    static RemoteServerSettings BuiltIn();
    // Throws services::SettingsError for a fault; unknown keys are added to `warnings`.
    static RemoteServerSettings FromJson(const nlohmann::json& root,
                                         std::vector<services::SettingsError>* warnings = nullptr);
    // Reads the file. A missing or malformed file stops nothing: it is logged with the file and
    // the line of the fault, and every fetch fails, so the game runs with its defaults.
    static RemoteServerSettings Load(const std::filesystem::path& path);
};

}  // namespace kit::remoteconfig
