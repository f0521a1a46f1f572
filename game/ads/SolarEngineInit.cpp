/*
 * Starts the attribution service with a key and logs what its two callbacks bring. Start reads the
 * key once, so SetAppKeySetting has to be called before it to have an effect.
 */
#include "game/ads/SolarEngineInit.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "kit/analytics/Attribution.h"

namespace citydrive {

using namespace engine;

namespace {

// A function-local static is built on first use, so the setting can be stored even during another
// file's static initialisation.
std::string& Setting() {
    static std::string key;
    return key;
}

}  // namespace

void SolarEngineInit::SetAppKeySetting(std::string key) {
    Setting() = std::move(key);
}

const std::string& SolarEngineInit::AppKeySetting() {
    return Setting();
}

void SolarEngineInit::Start() {
    const std::string key = appKey.empty() ? AppKeySetting() : appKey;
    if (key.empty()) {
        log::Warn("No attribution app key is set; install attribution stays off");
        return;
    }
    kit::analytics::AttributionConfig config;
    config.logEnabled = true;
    config.onInitCompleted = [this](int code) { onInitCallback(code); };
    config.onAttribution = [this](int errorCode, const nlohmann::json& attribution) {
        attributionCallback(errorCode, attribution);
    };
    config.owner = handle();
    kit::analytics::AttributionRemoteConfig remote;
    remote.enabled = true;
    kit::analytics::Attribution& attribution = kit::analytics::Attribution::Of(engine());
    // Both calls get the same key. The config is moved into the second, so it has to be complete
    // by then.
    attribution.PreInitialize(key);
    attribution.Initialize(key, std::move(config), remote);
}

void SolarEngineInit::onInitCallback(int code) {
    log::Info("initialization Success: {}", code);
}

void SolarEngineInit::attributionCallback(int errorCode, const nlohmann::json& attribution) {
    // Zero means success, and the attribution data is logged in that case alone.
    if (errorCode != 0)
        log::Info("errorCode = {}", errorCode);
    else
        log::Info("attSuccessCallback ={}", attribution.dump());
}

}  // namespace citydrive
