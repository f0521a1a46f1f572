/*
 * Simulates an ad network: it decides whether requests fill, delays the answers, and draws
 * labelled boxes where banners would be. Each unit has its own seeded generators, created on first
 * use, so the same seed and the same calls give the same results. RequestFill settles an answer at
 * once and hands it to the scheduler, which BeginFrame runs after ticking the mediation and
 * consent services. The boxes are gathered last in the frame and passed to the application only
 * when they have changed.
 */
#include "kit/ads/AdNetwork.h"

#include "kit/common/Namespaces.h"

#include "kit/ads/BannerSdk.h"
#include "kit/ads/ConsentService.h"
#include "kit/ads/MediationSdk.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <iterator>

namespace kit::ads {
namespace {

// FNV-1a: a stable hash of the unit identifier, so every unit draws from its own sequence
// whatever order the game asks in.
uint32_t StableHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    // Reading bytes as unsigned keeps values above 127 from being sign-extended, which would make
    // the hash depend on the platform's char. The multiplication is meant to wrap at 32 bits.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// Where each screen position of the two SDKs hangs a box: the screen's point and the box's.
struct Hanging {
    engine::Vec2 anchor, pivot;
};

// Anchor and pivot are the same fraction, with y running from 0 at the bottom to 1 at the top.
// TopRight pins the box's own top right corner to the screen's, so the box lies flush inside the
// edges.
Hanging HangingOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {{0.5f, 1.0f}, {0.5f, 1.0f}};
        case AdPosition::Bottom:
            return {{0.5f, 0.0f}, {0.5f, 0.0f}};
        case AdPosition::TopLeft:
            return {{0.0f, 1.0f}, {0.0f, 1.0f}};
        case AdPosition::TopRight:
            return {{1.0f, 1.0f}, {1.0f, 1.0f}};
        case AdPosition::BottomLeft:
            return {{0.0f, 0.0f}, {0.0f, 0.0f}};
        case AdPosition::BottomRight:
            return {{1.0f, 0.0f}, {1.0f, 0.0f}};
        // Center shares the return after the switch with values outside the enumeration.
        case AdPosition::Center:
            break;
    }
    return {{0.5f, 0.5f}, {0.5f, 0.5f}};
}

Hanging HangingOf(AdViewPosition position) {
    switch (position) {
        case AdViewPosition::TopLeft:
            return HangingOf(AdPosition::TopLeft);
        case AdViewPosition::TopCenter:
            return HangingOf(AdPosition::Top);
        case AdViewPosition::TopRight:
            return HangingOf(AdPosition::TopRight);
        case AdViewPosition::Centered:
            return HangingOf(AdPosition::Center);
        case AdViewPosition::CenterLeft:
            // The two side positions have no counterpart in the AdPosition switch, so their points
            // are written out here.
            return {{0.0f, 0.5f}, {0.0f, 0.5f}};
        case AdViewPosition::CenterRight:
            return {{1.0f, 0.5f}, {1.0f, 0.5f}};
        case AdViewPosition::BottomLeft:
            return HangingOf(AdPosition::BottomLeft);
        case AdViewPosition::BottomCenter:
            return HangingOf(AdPosition::Bottom);
        case AdViewPosition::BottomRight:
            return HangingOf(AdPosition::BottomRight);
    }
    return HangingOf(AdPosition::Center);
}

template <typename Position>
engine::ScreenPlaceholder Box(Position position, AdSize size, std::string label) {
    const Hanging h = HangingOf(position);
    return engine::ScreenPlaceholder{std::move(label), h.anchor, h.pivot,
                                     engine::Vec2(float(size.width), float(size.height))};
}

}  // namespace

engine::ScreenPlaceholder Placement(AdPosition position, AdSize size, std::string label) {
    return Box(position, size, std::move(label));
}

engine::ScreenPlaceholder Placement(AdViewPosition position, AdSize size, std::string label) {
    return Box(position, size, std::move(label));
}

// The SDKs receive this object while it is still being built: as mediation_ is constructed,
// banners_ and consent_ do not exist yet. The engine reference, configuration and scheduler are
// declared earlier and are ready.
AdNetwork::AdNetwork(Engine& engine)
    : engine_(engine),
      scheduler_(engine, "ad network"),
      mediation_(std::make_unique<MediationSdk>(*this)),
      banners_(std::make_unique<BannerSdk>(*this)),
      consent_(std::make_unique<ConsentService>(*this)) {}

AdNetwork::~AdNetwork() {
    // Setting an empty list under the same key as ShowViewPlaceholders removes the boxes that
    // would otherwise outlive the network.
    engine_.application().placeholders().Set("ads", {});
    // The SDKs take their overlays down before the application that holds them goes.
    consent_.reset();
    banners_.reset();
    mediation_.reset();
}

void AdNetwork::Configure(AdNetworkConfig config) {
    config_ = std::move(config);
    // Dice rebuilds each unit's generators from the new seed when next asked. SetUnit leaves them
    // alone, so a changed unit carries on with its sequence.
    dice_.clear();
}

void AdNetwork::SetUnit(const std::string& adUnitId, AdUnitConfig unit) {
    config_.units[adUnitId] = std::move(unit);
}

AdNetwork::UnitDice& AdNetwork::Dice(const std::string& adUnitId) {
    auto it = dice_.find(adUnitId);
    if (it == dice_.end()) {
        const uint32_t unitHash = StableHash(adUnitId);
        // The trailing 1 and 2 give the unit two separate sequences, so a display roll never
        // shifts later fill draws.
        std::seed_seq fillSeed{config_.seed, unitHash, 1u};
        std::seed_seq displaySeed{config_.seed, unitHash, 2u};
        it = dice_.emplace(adUnitId, UnitDice{std::mt19937(fillSeed), std::mt19937(displaySeed)})
                 .first;
    }
    // Map entries do not move on insertion, so the reference stays good while other units are
    // added, until Configure clears the map.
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
    // Refusals wait out the latency too, offline ones included. The result travels by value, so
    // later configuration changes cannot alter it.
    scheduler_.After(result.unit.latency,
                     [done = std::move(done), result = std::move(result)] { done(result); });
}

bool AdNetwork::RollDisplayFailure(const std::string& adUnitId) {
    // Each call advances the unit's display sequence, so asking twice about one showing would use
    // up two draws.
    return UnitInterval(Dice(adUnitId).display) < config_.Unit(adUnitId).displayFailure;
}

void AdNetwork::BeginFrame() {
    // One reading of the clock serves both ticks, so they agree on the time. The boxes come last
    // to reflect what the ticks and due callbacks changed this frame.
    const double now = scheduler_.Now();
    mediation_->Tick(now);
    consent_->Tick(now);
    scheduler_.RunDue();
    ShowViewPlaceholders();
}

void AdNetwork::ShowViewPlaceholders() {
    size_t count = 0;
    // Reuses the slot's label buffer: formatting goes to a stack buffer first.
    auto put = [&](const engine::ScreenPlaceholder& box, bool rectangle,
                   const std::string& network) {
        // The list grows but never shrinks, so slots past count may hold boxes from an earlier
        // frame. Only the first count entries belong to this one.
        if (count == placeholders_.size())
            placeholders_.emplace_back();
        engine::ScreenPlaceholder& slot = placeholders_[count++];
        fmt::memory_buffer label;
        fmt::format_to(std::back_inserter(label), "{} ad ({})", rectangle ? "Rectangle" : "Banner",
                       network);
        slot.label.assign(label.data(), label.size());
        slot.anchor = box.anchor;
        slot.pivot = box.pivot;
        slot.sizeDp = box.sizeDp;
    };
    banners_->ForEachLiveView([&](const BannerView& view) {
        if (view.visible() && view.loaded())
            put(Placement(view.position(), view.size()), view.size() == AdSize::MediumRectangle(),
                view.responseInfo().networkName);
    });
    mediation_->ForEachShownView(
        [&](AdViewPosition position, bool rectangle, const std::string& network) {
            // Mediation reports only whether the view is a rectangle, so the size is derived from
            // that flag.
            put(Placement(position, rectangle ? AdSize::MediumRectangle() : AdSize::Banner()),
                rectangle, network);
        });
    // The count is compared first because std::equal reads as many new entries as there are old
    // ones. When the last box goes, 0 against 1 differs and the empty list is passed on.
    const bool same =
        count == shownPlaceholders_.size() &&
        std::equal(shownPlaceholders_.begin(), shownPlaceholders_.end(), placeholders_.begin());
    if (same)
        return;
    shownPlaceholders_.assign(placeholders_.begin(), placeholders_.begin() + count);
    engine_.application().placeholders().Set("ads", shownPlaceholders_);
}

}  // namespace kit::ads
