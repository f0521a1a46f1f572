#pragma once

#include "kit/common/Namespaces.h"

#include "kit/common/CallbackThread.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kit::services {
class SettingsError;
}  // namespace kit::services

namespace kit::ads {

// How the simulated network answers for one ad unit.
struct AdUnitConfig {
    double fill = 0.9;                   // chance that a load request fills (0..1)
    double latency = 1.0;                // real seconds from a load request to its answer
    double revenue = 0.002;              // US dollars per impression
    std::string network = "SimNetwork";  // the network name the ad-info records carry
    bool reward = true;                  // a rewarded video watched to the end earns its reward
    double displayFailure = 0.0;         // chance that showing a loaded ad fails (0..1)
    double duration = 5.0;               // real seconds a full-screen ad stays on screen
    services::CallbackThread callbacks = services::CallbackThread::Worker;
};

// How the simulated consent service answers.
struct ConsentConfig {
    bool required = true;       // the user is in a region that asks for consent
    bool formAvailable = true;  // a consent form can be loaded
    bool updateFails = false;   // updating the consent information fails
    double latency = 0.3;       // real seconds for an update or a form load
    double formDuration = 3.0;  // headless: real seconds before a shown form is answered
    services::CallbackThread callbacks = services::CallbackThread::Main;
};

// The whole simulated ad network: read from the ads configuration file, or built in.
struct AdNetworkConfig {
    uint32_t seed = 1;         // same seed and same requests: same fills
    bool online = true;        // offline, every load fails with a network error
    double initLatency = 0.5;  // real seconds before an SDK reports it is initialised
    services::CallbackThread initCallbacks = services::CallbackThread::Worker;
    AdUnitConfig defaults;  // any unit the file does not list
    std::map<std::string, AdUnitConfig, std::less<>> units;
    ConsentConfig consent;

    const AdUnitConfig& Unit(std::string_view adUnitId) const;

    // The network when no file is given: most requests fill.
    static AdNetworkConfig BuiltIn() { return {}; }
    // The network when the file is unusable: nothing ever fills.
    static AdNetworkConfig NoFill();

    // Throws services::SettingsError for a fault; unknown keys are added to `warnings`.
    static AdNetworkConfig FromJson(const nlohmann::json& root,
                                    std::vector<services::SettingsError>* warnings = nullptr);
    // Reads the file. A missing or malformed file stops nothing: it is logged with the file and
    // the line of the fault, and the network runs with no fill.
    static AdNetworkConfig Load(const std::filesystem::path& path);
};

}  // namespace kit::ads
