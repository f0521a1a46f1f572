/*
 * Startup wiring that turns the chosen options into configured services, taking built-in settings
 * wherever no file is named.
 */
#include "kit/common/ServiceSetup.h"

#include "kit/common/Namespaces.h"

#include "kit/ads/AdNetwork.h"
#include "kit/analytics/AnalyticsServices.h"
#include "kit/remoteconfig/RemoteConfig.h"

namespace kit::services {

void InstallServices(Engine& engine, const ServiceOptions& options) {
    ads::AdNetworkConfig ads = options.adsConfig ? ads::AdNetworkConfig::Load(*options.adsConfig)
                                                 : ads::AdNetworkConfig::BuiltIn();
    // Applied after loading, so the option wins over a seed from the file.
    if (options.seed)
        ads.seed = *options.seed;
    ads::AdNetwork::Of(engine).Configure(std::move(ads));

    remoteconfig::RemoteServerSettings remote =
        options.remoteConfig ? remoteconfig::RemoteServerSettings::Load(*options.remoteConfig)
                             : remoteconfig::RemoteServerSettings::BuiltIn();
    analytics::AnalyticsServices& analytics = analytics::AnalyticsServices::Of(engine);
    // Starts from the settings in force and replaces just the attribution part, so the rest carry
    // over.
    analytics::AttributionSettings attribution = analytics.attribution().settings();
    attribution.attribution = remote.attribution;
    analytics.attribution().Configure(std::move(attribution));
    // Comes after the attribution was copied out, since remote is moved from here.
    remoteconfig::RemoteConfig::Of(engine).Configure(std::move(remote));

    if (options.dataDir)
        analytics.sink().OpenFile(*options.dataDir);
}

}  // namespace kit::services
