#pragma once

#include "kit/common/Namespaces.h"

#include "engine/app/Placeholders.h"
#include "engine/core/Engine.h"
#include "kit/ads/AdNetworkConfig.h"
#include "kit/ads/AdRecords.h"
#include "kit/ads/BannerView.h"
#include "kit/common/ServiceScheduler.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace kit::ads {

class BannerSdk;
class ConsentService;
class MediationSdk;

// The answer of the simulated network to one load request.
struct FillResult {
    bool filled = false;
    AdError error;      // when not filled
    AdUnitConfig unit;  // the unit's settings at the time of the request
};

// The simulated ad network behind the mediation SDK, the banner SDK and the consent service:
// one per engine. It decides, from the configuration and its own seeded generators, whether a
// request fills and when the answer arrives (real time, the engine's clock), and it puts shown
// full-screen ads and forms over the game.
// The box a banner or rectangle of `size` takes at a screen position of either SDK.
engine::ScreenPlaceholder Placement(AdPosition position, AdSize size, std::string label = {});
engine::ScreenPlaceholder Placement(AdViewPosition position, AdSize size, std::string label = {});

class AdNetwork final : public EngineSystem {
  public:
    static AdNetwork& Of(Engine& engine) { return engine.GetOrCreateSystem<AdNetwork>(); }

    explicit AdNetwork(Engine& engine);
    ~AdNetwork() override;

    // Replaces the configuration; requests on their way keep the answer they were given, and
    // the generators restart from the new seed.
    void Configure(AdNetworkConfig config);
    const AdNetworkConfig& config() const { return config_; }
    // Changes one unit's answers from now on (tests: a unit that starts filling).
    void SetUnit(const std::string& adUnitId, AdUnitConfig unit);
    void SetOnline(bool online) { config_.online = online; }

    MediationSdk& mediation() { return *mediation_; }
    BannerSdk& banners() { return *banners_; }
    ConsentService& consent() { return *consent_; }

    // ---- For the SDKs on top (main thread) ----------------------------------------------
    // Decides now whether the request fills; `done` gets the answer after the unit's latency.
    void RequestFill(const std::string& adUnitId, std::function<void(const FillResult&)> done);
    // Decides now whether showing a loaded ad of this unit fails.
    bool RollDisplayFailure(const std::string& adUnitId);
    services::ServiceScheduler& scheduler() { return scheduler_; }
    Engine& engine() { return engine_; }
    // Whether a shown ad waits for the player's close button (a window) or closes by itself.
    bool HasPlayer() const { return engine_.application().windowed; }

    void BeginFrame() override;

  private:
    struct UnitDice {
        std::mt19937 fill;
        std::mt19937 display;
    };
    UnitDice& Dice(const std::string& adUnitId);
    // Puts a labelled box on the screen for every banner and rectangle shown with an ad in it.
    void ShowViewPlaceholders();
    // This frame's boxes, built in place; handed on only when they differ from the last ones, so
    // a steady screen allocates nothing.
    std::vector<engine::ScreenPlaceholder> placeholders_;
    std::vector<engine::ScreenPlaceholder> shownPlaceholders_;

    Engine& engine_;
    AdNetworkConfig config_;
    std::map<std::string, UnitDice, std::less<>> dice_;
    services::ServiceScheduler scheduler_;
    std::unique_ptr<MediationSdk> mediation_;
    std::unique_ptr<BannerSdk> banners_;
    std::unique_ptr<ConsentService> consent_;
};

// A uniform draw in [0, 1) from a 32-bit generator, the same on every platform.
inline double UnitInterval(std::mt19937& generator) {
    return (static_cast<double>(generator()) + 0.5) / 4294967296.0;
}

}  // namespace kit::ads
