#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"
#include "kit/common/CallbackThread.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kit::services {
class ServiceScheduler;
}  // namespace kit::services

namespace kit::analytics {

class AnalyticsSink;

// Result codes of the attribution service's initialisation (0 is success).
struct AttributionCode {
    static constexpr int Success = 0;
    static constexpr int InvalidAppKey = 101;
    static constexpr int KeyMismatch = 102;
};

// One ad impression as the attribution service takes it.
struct ImpressionRecord {
    std::string adPlatform;         // the network that showed the ad
    std::string mediationPlatform;  // the SDK that chose it
    std::string adAppId;
    std::string adUnitId;
    int adType = 0;
    double ecpm = 0.0;  // revenue per thousand impressions
    std::string currency = "USD";
    bool rendered = true;
    nlohmann::ordered_json customProperties = nlohmann::ordered_json::object();
};

// The options of Initialize. The callbacks reach the game on the main thread and never once
// `owner` has been destroyed.
struct AttributionConfig {
    bool logEnabled = false;
    bool debugMode = false;
    bool gdprArea = false;
    bool coppaApplies = false;
    bool kidsAppEnabled = false;
    std::function<void(int code)> onInitCompleted;
    std::function<void(int errorCode, const nlohmann::json& attribution)> onAttribution;
    Handle owner;
};

struct AttributionRemoteConfig {
    bool enabled = false;
};

// How the simulated service answers: what it attributes the install to, and when.
struct AttributionSettings {
    // The attribution dictionary it reports (string keys); "channel_name" names the channel.
    nlohmann::json attribution = {{"channel_name", "Organic"}};
    double initLatency = 0.5;                 // real seconds from Initialize to onInitCompleted
    double attributionLatency = 1.0;          // and then to onAttribution
    int initCode = AttributionCode::Success;  // tests: an initialisation that fails
    int attributionErrorCode = 0;             // tests: an attribution that fails
    services::CallbackThread callbacks = services::CallbackThread::Worker;
};

// The install-attribution and ad-revenue service. The app key is the caller's setting, a
// 16-character lowercase hexadecimal text; it is never written anywhere in the clear.
class Attribution {
  public:
    static Attribution& Of(Engine& engine);

    Attribution(AnalyticsSink& sink, services::ServiceScheduler& scheduler)
        : sink_(sink), scheduler_(scheduler) {}

    void Configure(AttributionSettings settings) { settings_ = std::move(settings); }
    const AttributionSettings& settings() const { return settings_; }

    void PreInitialize(std::string_view appKey);
    void Initialize(std::string_view appKey, AttributionConfig config,
                    AttributionRemoteConfig remoteConfig = {});
    bool IsInitialized() const { return initialized_; }

    void TrackAdImpression(const ImpressionRecord& record);
    // The attribution dictionary once the service has reported it; an empty object before.
    nlohmann::json GetAttribution() const { return attribution_; }

    static bool IsWellFormedAppKey(std::string_view appKey);

  private:
    AnalyticsSink& sink_;
    services::ServiceScheduler& scheduler_;
    AttributionSettings settings_;
    std::string preInitializedKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    nlohmann::json attribution_ = nlohmann::json::object();
};

}  // namespace kit::analytics
