/*
 * Simulates an install-attribution service on timers and passes ad impressions to the shared event
 * sink. Initialisation settles its result code at once from the key checks and delivers it after a
 * delay. A successful one then waits a second delay, stores the attribution and reports it. Both
 * reports go through the scheduler together with the owner from the config. Impressions go
 * straight to the sink and do not wait for initialisation.
 */
#include "kit/analytics/Attribution.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/analytics/AnalyticsSink.h"
#include "kit/common/Secret.h"
#include "kit/common/ServiceScheduler.h"

#include <algorithm>

namespace kit::analytics {

Attribution& Attribution::Of(Engine& engine) {
    return AnalyticsServices::Of(engine).attribution();
}

// Upper-case digits fail as well: 0123456789abcdef passes, while the same text ending in F does
// not.
bool Attribution::IsWellFormedAppKey(std::string_view appKey) {
    return appKey.size() == 16 && std::all_of(appKey.begin(), appKey.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void Attribution::PreInitialize(std::string_view appKey) {
    preInitializedKey_ = std::string(appKey);
    log::Info("Attribution: pre-initialised with app key {}", services::MaskSecret(appKey));
}

void Attribution::Initialize(std::string_view appKey, AttributionConfig config,
                             AttributionRemoteConfig /*remoteConfig*/) {
    // Testing both flags refuses a second call during the delay as well as one after success. A
    // failed initialisation leaves both false, so the caller may try again.
    if (initializing_ || initialized_) {
        log::Warn("Attribution: already initialised");
        return;
    }
    // The configured code stands unless a key check replaces it. The format is tested first, so a
    // malformed key that also differs from the pre-initialised one gives 101, not 102.
    int code = settings_.initCode;
    if (!IsWellFormedAppKey(appKey)) {
        log::Error("Attribution: the app key {} is not 16 lowercase hexadecimal characters",
                   services::MaskSecret(appKey));
        code = AttributionCode::InvalidAppKey;
    } else if (!preInitializedKey_.empty() && preInitializedKey_ != appKey) {
        log::Error("Attribution: the app key {} is not the one it was pre-initialised with",
                   services::MaskSecret(appKey));
        code = AttributionCode::KeyMismatch;
    }
    if (preInitializedKey_.empty())
        log::Warn("Attribution: initialised without pre-initialisation");
    if (config.logEnabled)
        log::Info("Attribution: initialising with app key {}", services::MaskSecret(appKey));
    initializing_ = true;
    // The code is captured here, so a later Configure cannot change this result. The callback
    // thread and the attribution settings are read when the timers fire, so those do follow a
    // later Configure.
    scheduler_.After(settings_.initLatency, [this, code, config = std::move(config)] {
        initializing_ = false;
        initialized_ = code == AttributionCode::Success;
        if (config.onInitCompleted) {
            auto done = config.onInitCompleted;
            scheduler_.Deliver(
                settings_.callbacks, [done, code] { done(code); }, config.owner);
        }
        if (!initialized_)
            return;
        // The delays add up: with the defaults the attribution is due 0.5 + 1.0 = 1.5 seconds
        // after Initialize.
        scheduler_.After(settings_.attributionLatency, [this, config] {
            // Storing comes before the callback test, so GetAttribution works for a caller that
            // gave no callback. An error leaves the stored value alone and reports an empty
            // object.
            const int error = settings_.attributionErrorCode;
            if (error == 0)
                attribution_ = settings_.attribution;
            if (!config.onAttribution)
                return;
            auto report = config.onAttribution;
            nlohmann::json attribution = error == 0 ? attribution_ : nlohmann::json::object();
            scheduler_.Deliver(
                settings_.callbacks, [report, error, attribution] { report(error, attribution); },
                config.owner);
        });
    });
}

void Attribution::TrackAdImpression(const ImpressionRecord& record) {
    nlohmann::ordered_json fields{{"adPlatform", record.adPlatform},
                                  {"mediationPlatform", record.mediationPlatform},
                                  {"adAppId", record.adAppId},
                                  {"adUnitId", record.adUnitId},
                                  {"adType", record.adType},
                                  {"ecpm", record.ecpm},
                                  {"currency", record.currency},
                                  {"rendered", record.rendered},
                                  {"customProperties", record.customProperties}};
    sink_.Record(kAttribution, "impression", "impression", std::move(fields));
}

}  // namespace kit::analytics
