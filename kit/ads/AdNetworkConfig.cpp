/*
 * Turns the ads configuration file into the settings the simulated ad network runs on. Load reads
 * the document and hands its JSON to FromJson, which starts from the built-in values and
 * overwrites just what the file gives. A faulty value throws SettingsError out of FromJson, and
 * Load turns that, like an unreadable file, into the NoFill network. Unknown keys are softer: they
 * are gathered as warnings and the configuration still counts.
 */
#include "kit/ads/AdNetworkConfig.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/common/SettingsFile.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace kit::ads {
namespace {

using services::SettingsError;
using services::SettingsObject;

// As an upper bound this leaves just the lower limit of 0 in force for a finite number.
constexpr double kForever = std::numeric_limits<double>::max();

// A missing key gives the fallback, but a key with any other word than the two accepted ones
// throws, so a typing error is not mistaken for the default.
services::CallbackThread ThreadField(const SettingsObject& object, std::string_view key,
                                     services::CallbackThread fallback) {
    const std::optional<std::string> text = object.String(key);
    if (!text)
        return fallback;
    if (auto thread = services::ParseCallbackThread(*text))
        return *thread;
    throw SettingsError(object.KeysTo(key),
                        fmt::format("\"{}\" must be \"main\" or \"worker\"", key));
}

// A null `warnings` means the caller does not want them, and the found ones are dropped.
void Collect(std::vector<SettingsError>* warnings, std::vector<SettingsError> found) {
    if (warnings)
        warnings->insert(warnings->end(), found.begin(), found.end());
}

// A unit's settings over `base`: what the object leaves out stays as in `base`.
AdUnitConfig ReadUnit(const SettingsObject& object, AdUnitConfig unit,
                      std::vector<SettingsError>* warnings) {
    unit.fill = object.Number("fill", 0.0, 1.0).value_or(unit.fill);
    unit.latency = object.Number("latency", 0.0, kForever).value_or(unit.latency);
    unit.revenue = object.Number("revenue", 0.0, kForever).value_or(unit.revenue);
    unit.network = object.String("network").value_or(unit.network);
    unit.reward = object.Bool("reward").value_or(unit.reward);
    unit.displayFailure = object.Number("displayFailure", 0.0, 1.0).value_or(unit.displayFailure);
    unit.duration = object.Number("duration", 0.0, kForever).value_or(unit.duration);
    unit.callbacks = ThreadField(object, "callbacks", unit.callbacks);
    // This list has to name each key read above. A new setting left out of it would take effect
    // and still be reported as unknown.
    Collect(warnings, object.Unknown({"fill", "latency", "revenue", "network", "reward",
                                      "displayFailure", "duration", "callbacks"}));
    return unit;
}

ConsentConfig ReadConsent(const SettingsObject& object, ConsentConfig consent,
                          std::vector<SettingsError>* warnings) {
    consent.required = object.Bool("required").value_or(consent.required);
    consent.formAvailable = object.Bool("formAvailable").value_or(consent.formAvailable);
    consent.updateFails = object.Bool("updateFails").value_or(consent.updateFails);
    consent.latency = object.Number("latency", 0.0, kForever).value_or(consent.latency);
    consent.formDuration =
        object.Number("formDuration", 0.0, kForever).value_or(consent.formDuration);
    consent.callbacks = ThreadField(object, "callbacks", consent.callbacks);
    Collect(warnings, object.Unknown({"required", "formAvailable", "updateFails", "latency",
                                      "formDuration", "callbacks"}));
    return consent;
}

}  // namespace

const AdUnitConfig& AdNetworkConfig::Unit(std::string_view adUnitId) const {
    // The map compares with std::less<>, so the string_view is looked up without building a
    // string. The result refers into this object, so it must not be kept beyond the
    // configuration's life or a change to its units.
    auto it = units.find(adUnitId);
    return it == units.end() ? defaults : it->second;
}

AdNetworkConfig AdNetworkConfig::NoFill() {
    AdNetworkConfig config;
    // With no units listed, Unit answers each id with these defaults, so a fill chance of 0 here
    // covers them all.
    config.defaults.fill = 0.0;
    return config;
}

AdNetworkConfig AdNetworkConfig::FromJson(const nlohmann::json& root,
                                          std::vector<SettingsError>* warnings) {
    const SettingsObject top(root, {});
    AdNetworkConfig config;
    // The upper bound is the largest uint32_t, so a number within the range fits the cast. A
    // fraction is cut off: 7.9 gives seed 7.
    config.seed =
        static_cast<uint32_t>(top.Number("seed", 0.0, 4294967295.0).value_or(config.seed));
    config.online = top.Bool("online").value_or(config.online);
    config.initLatency = top.Number("initLatency", 0.0, kForever).value_or(config.initLatency);
    config.initCallbacks = ThreadField(top, "initCallbacks", config.initCallbacks);
    // The defaults must be read before the units, which start as copies of them. With a default
    // fill of 0.5, a unit that gives just a latency of 2 gets fill 0.5 and latency 2, not the
    // built-in fill of 0.9.
    if (auto defaults = top.Object("defaults"))
        config.defaults = ReadUnit(*defaults, config.defaults, warnings);
    if (auto units = top.Object("units"))
        for (auto it = units->value().begin(); it != units->value().end(); ++it)
            config.units[it.key()] = ReadUnit(SettingsObject(it.value(), units->KeysTo(it.key())),
                                              config.defaults, warnings);
    if (auto consent = top.Object("consent"))
        config.consent = ReadConsent(*consent, config.consent, warnings);
    Collect(warnings, top.Unknown({"seed", "online", "initLatency", "initCallbacks", "defaults",
                                   "units", "consent"}));
    return config;
}

AdNetworkConfig AdNetworkConfig::Load(const std::filesystem::path& path) {
    constexpr std::string_view kWhat = "ads configuration";
    std::optional<services::SettingsDocument> doc = services::ReadSettingsDocument(path, kWhat);
    if (!doc) {
        log::Error("Ads run with no fill");
        return NoFill();
    }
    // The warnings are logged once FromJson has returned. If it throws, those gathered so far are
    // dropped and the log has the error alone.
    std::vector<SettingsError> warnings;
    try {
        AdNetworkConfig config = FromJson(doc->value, &warnings);
        for (const SettingsError& w : warnings)
            log::Warn("The {} file {}", kWhat, doc->Where(w.keys(), w.what()));
        return config;
    } catch (const SettingsError& e) {
        log::Error("The {} file {}", kWhat, doc->Where(e.keys(), e.what()));
        log::Error("Ads run with no fill");
        return NoFill();
    }
}

}  // namespace kit::ads
