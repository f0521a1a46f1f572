/*
 * Builds the settings the simulated service runs on, either from the list in BuiltIn or from a
 * JSON file. Load reads the file and passes it to FromJson, which throws SettingsError on the
 * first entry it refuses; Load logs that and returns settings whose fetches fail. Unknown keys are
 * softer: they are collected as warnings and the file is still used.
 */
#include "kit/remoteconfig/RemoteServerSettings.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/common/SettingsFile.h"

#include <limits>

namespace kit::remoteconfig {
namespace {

using services::SettingsError;
using services::SettingsObject;

// The largest finite double, used as an upper bound that leaves the latencies practically
// unlimited.
constexpr double kForever = std::numeric_limits<double>::max();

}  // namespace

RemoteServerSettings RemoteServerSettings::BuiltIn() {
    RemoteServerSettings settings;
    settings.values = {
        {"ServerAds", true},      {"AdFrequencyTime", 20}, {"AdFrequencyTimeOrganic", 20},
        {"UpdateVersionCode", 0}, {"AppOpenKey", true},    {"Country", true},
        {"Profile", true},        {"Daily_Reward", true},
    };
    return settings;
}

// Starts from a default-constructed object, not from BuiltIn(), so the built-in list is not merged
// with the file's values. Optional settings that are absent keep the defaults of that object.
RemoteServerSettings RemoteServerSettings::FromJson(const nlohmann::json& root,
                                                    std::vector<SettingsError>* warnings) {
    const SettingsObject top(root, {});
    RemoteServerSettings settings;
    if (auto values = top.Object("values")) {
        for (auto it = values->value().begin(); it != values->value().end(); ++it) {
            // null needs its own test because the JSON library counts it as primitive. Arrays and
            // objects are refused, so each stored value is one that ConfigValue can convert.
            if (!it->is_primitive() || it->is_null())
                throw SettingsError(values->KeysTo(it.key()),
                                    "\"" + it.key() + "\" must be a boolean, a number or a text");
            settings.values[it.key()] = *it;
        }
    }
    if (auto status = top.Number("dependencyStatus", 0.0, 7.0)) {
        // The cast drops any fraction, so comparing with the original finds it: 2.5 becomes 2 and
        // is refused, while 3 passes and becomes UnavailableMissing.
        if (*status != static_cast<int>(*status))
            throw SettingsError(top.KeysTo("dependencyStatus"),
                                "\"dependencyStatus\" must be a whole number from 0 to 7");
        settings.dependencyStatus = static_cast<DependencyStatus>(static_cast<int>(*status));
    }
    settings.fetchFails = top.Bool("fetchFails").value_or(settings.fetchFails);
    settings.dependencyLatency =
        top.Number("dependencyLatency", 0.0, kForever).value_or(settings.dependencyLatency);
    settings.fetchLatency =
        top.Number("fetchLatency", 0.0, kForever).value_or(settings.fetchLatency);
    if (auto attribution = top.Object("attribution"))
        settings.attribution = attribution->value();
    if (warnings) {
        // A key newly read above must be added to this list as well, or files that use it will be
        // reported as having an unknown key.
        std::vector<SettingsError> unknown =
            top.Unknown({"values", "dependencyStatus", "fetchFails", "dependencyLatency",
                         "fetchLatency", "attribution"});
        warnings->insert(warnings->end(), unknown.begin(), unknown.end());
    }
    return settings;
}

RemoteServerSettings RemoteServerSettings::Load(const std::filesystem::path& path) {
    constexpr std::string_view kWhat = "remote configuration";
    // Prepared up front so that an unreadable document and a refused one give the same result:
    // fetches fail, and reads fall back on the in-app defaults.
    RemoteServerSettings unusable;
    unusable.fetchFails = true;
    std::optional<services::SettingsDocument> doc = services::ReadSettingsDocument(path, kWhat);
    if (!doc) {
        log::Error("Remote configuration fetches fail; the game keeps its defaults");
        return unusable;
    }
    // FromJson fills this list as its last step, so a file that is refused logs only its error and
    // no warnings.
    std::vector<SettingsError> warnings;
    try {
        RemoteServerSettings settings = FromJson(doc->value, &warnings);
        for (const SettingsError& w : warnings)
            log::Warn("The {} file {}", kWhat, doc->Where(w.keys(), w.what()));
        return settings;
    } catch (const SettingsError& e) {
        log::Error("The {} file {}", kWhat, doc->Where(e.keys(), e.what()));
        log::Error("Remote configuration fetches fail; the game keeps its defaults");
        return unusable;
    }
}

}  // namespace kit::remoteconfig
