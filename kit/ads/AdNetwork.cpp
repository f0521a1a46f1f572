#include "kit/ads/AdNetwork.h"

#include "kit/common/Namespaces.h"

#include "kit/ads/BannerSdk.h"
#include "kit/ads/ConsentService.h"
#include "kit/ads/MediationSdk.h"

namespace kit::ads {
namespace {

// FNV-1a: a stable hash of the unit identifier, so every unit draws from its own sequence
// whatever order the game asks in.
uint32_t StableHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

AdNetwork::AdNetwork(Engine& engine)
    : engine_(engine),
      scheduler_(engine, "ad network"),
      mediation_(std::make_unique<MediationSdk>(*this)),
      banners_(std::make_unique<BannerSdk>(*this)),
      consent_(std::make_unique<ConsentService>(*this)) {}

AdNetwork::~AdNetwork() {
    // The SDKs take their overlays down before the application that holds them goes.
    consent_.reset();
    banners_.reset();
    mediation_.reset();
}

void AdNetwork::Configure(AdNetworkConfig config) {
    config_ = std::move(config);
    dice_.clear();
}

void AdNetwork::SetUnit(const std::string& adUnitId, AdUnitConfig unit) {
    config_.units[adUnitId] = std::move(unit);
}

AdNetwork::UnitDice& AdNetwork::Dice(const std::string& adUnitId) {
    auto it = dice_.find(adUnitId);
    if (it == dice_.end()) {
        const uint32_t unitHash = StableHash(adUnitId);
        std::seed_seq fillSeed{config_.seed, unitHash, 1u};
        std::seed_seq displaySeed{config_.seed, unitHash, 2u};
        it = dice_.emplace(adUnitId, UnitDice{std::mt19937(fillSeed), std::mt19937(displaySeed)})
                 .first;
    }
    return it->second;
}

void AdNetwork::RequestFill(const std::string& adUnitId,
                            std::function<void(const FillResult&)> done) {
    FillResult result;
    result.unit = config_.Unit(adUnitId);
    // Drawn even when offline, so going offline for a while does not shift later fills.
    const double draw = UnitInterval(Dice(adUnitId).fill);
    if (!config_.online) {
        result.error = {AdErrorCode::NoNetwork, "No network connection"};
    } else if (draw < result.unit.fill) {
        result.filled = true;
    } else {
        result.error = {AdErrorCode::NoFill, "No fill"};
    }
    scheduler_.After(result.unit.latency,
                     [done = std::move(done), result = std::move(result)] { done(result); });
}

bool AdNetwork::RollDisplayFailure(const std::string& adUnitId) {
    return UnitInterval(Dice(adUnitId).display) < config_.Unit(adUnitId).displayFailure;
}

void AdNetwork::BeginFrame() {
    const double now = scheduler_.Now();
    mediation_->Tick(now);
    consent_->Tick(now);
    scheduler_.RunDue();
}

}  // namespace kit::ads
