/*
 * Plays the mediation SDK: full-screen ads that are loaded and then shown once, and banner or
 * rectangle views that load by themselves. Each full-screen unit has a slot that goes from Idle to
 * Loading to Ready and back to Idle when shown, while `showing_` holds the single ad on screen.
 * Tick counts that ad down, grants its reward and, without a player, closes it. Loads and views
 * share one request counter, by which late answers are recognised. Events are raised from
 * scheduled steps, not from inside the game's call.
 */
#include "kit/ads/MediationSdk.h"

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "kit/ads/AdNetwork.h"

#include <algorithm>

namespace kit::ads {
namespace {

// A banner or rectangle whose load found no ad asks again after this many real seconds, as
// the real SDK's views keep trying on their own.
constexpr double kViewRetrySeconds = 30.0;

// These words are for log messages; the records given to the game carry AdFormatLabel instead.
std::string_view FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded video";
        case AdFormat::AppOpen:
            return "app-open ad";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MRec:
            return "medium rectangle";
    }
    return "ad";
}

}  // namespace

MediationSdk& MediationSdk::Of(Engine& engine) {
    return AdNetwork::Of(engine).mediation();
}

MediationSdk::MediationSdk(AdNetwork& network) : network_(network) {}

MediationSdk::~MediationSdk() {
    // The overlay's onClose holds `this`, so an ad still on screen is taken down with the SDK. No
    // hidden event is scheduled for it.
    if (showing_)
        network_.engine().application().overlays().Hide(showing_->overlay);
}

// ---- Initialisation -------------------------------------------------------------------------

void MediationSdk::InitializeSdk() {
    // A call during the wait is dropped, since the one event at its end serves both. A call after
    // that raises the event again, with a delay of 0.
    if (initializing_)
        return;
    initializing_ = true;
    network_.scheduler().After(initialized_ ? 0.0 : network_.config().initLatency, [this] {
        initialized_ = true;
        initializing_ = false;
        network_.scheduler().Raise(network_.config().initCallbacks, onSdkInitialized,
                                   SdkConfiguration{true});
    });
}

// ---- Full-screen ads ----------------------------------------------------------------------

FullscreenAdEvents& MediationSdk::EventsOf(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return rewardedEvents;
        case AdFormat::AppOpen:
            return appOpenEvents;
        // Formats other than rewarded and app-open share the interstitial events. Banners and
        // rectangles report through ViewEventsOf instead.
        default:
            return interstitialEvents;
    }
}

services::CallbackThread MediationSdk::ThreadOf(const std::string& adUnitId) const {
    // Looks the unit up at the moment of the call, so a delayed event follows the configuration as
    // it is then.
    return network_.config().Unit(adUnitId).callbacks;
}

AdInfo MediationSdk::MakeInfo(AdFormat format, const std::string& adUnitId) const {
    const AdUnitConfig& unit = network_.config().Unit(adUnitId);
    // The placement is left empty for the caller to fill in, as a load does not know it yet.
    return AdInfo{adUnitId, std::string(AdFormatLabel(format)), unit.network, {}, unit.revenue};
}

void MediationSdk::Load(AdFormat format, const std::string& adUnitId) {
    services::ServiceScheduler& scheduler = network_.scheduler();
    if (!initialized_) {
        log::Warn("Mediation SDK: a {} load for {} before the SDK is initialised fails",
                  FormatName(format), adUnitId);
        // The failure is scheduled rather than raised here, so the caller gets it as an event like
        // other load failures.
        scheduler.After(0.0, [this, format, adUnitId] {
            network_.scheduler().Raise(ThreadOf(adUnitId), EventsOf(format).onAdLoadFailed,
                                       adUnitId,
                                       AdError{AdErrorCode::NotInitialized, "SDK not initialised"});
        });
        return;
    }
    const Key key{format, adUnitId};
    Slot& slot = slots_[key];
    // A repeated load is logged and raises no event, so a caller must not wait for an answer to
    // it. The request under way or the ad already held stays as it is.
    if (slot.phase != Phase::Idle) {
        log::Info("Mediation SDK: the {} for {} is already {}", FormatName(format), adUnitId,
                  slot.phase == Phase::Loading ? "loading" : "loaded");
        return;
    }
    slot.phase = Phase::Loading;
    const uint64_t request = ++nextRequest_;
    slot.request = request;
    network_.RequestFill(adUnitId, [this, key, request](const FillResult& result) {
        auto it = slots_.find(key);
        // The answer counts just when the slot still waits for this very request. Otherwise it
        // would overwrite a newer state.
        if (it == slots_.end() || it->second.request != request ||
            it->second.phase != Phase::Loading)
            return;
        Slot& answered = it->second;
        FullscreenAdEvents& events = EventsOf(key.first);
        if (result.filled) {
            answered.phase = Phase::Ready;
            // The record is fixed at load time, so the later show reports the network and revenue
            // the ad was filled with.
            answered.info = MakeInfo(key.first, key.second);
            network_.scheduler().Raise(result.unit.callbacks, events.onAdLoaded, key.second,
                                       answered.info);
        } else {
            // Back to Idle, so the game may ask again. Nothing here retries a full-screen load by
            // itself.
            answered.phase = Phase::Idle;
            network_.scheduler().Raise(result.unit.callbacks, events.onAdLoadFailed, key.second,
                                       result.error);
        }
    });
}

bool MediationSdk::IsReady(AdFormat format, const std::string& adUnitId) const {
    auto it = slots_.find(Key{format, adUnitId});
    return it != slots_.end() && it->second.phase == Phase::Ready;
}

void MediationSdk::Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
                        const std::string& /*customData*/) {
    // This record serves the failures below; a ready ad replaces it with the one stored when it
    // loaded.
    AdInfo info = MakeInfo(format, adUnitId);
    info.placement = placement;
    auto it = slots_.find(Key{format, adUnitId});
    if (it == slots_.end() || it->second.phase != Phase::Ready) {
        log::Warn("Mediation SDK: the {} for {} is not ready to show", FormatName(format),
                  adUnitId);
        FailDisplay(format, info, {AdErrorCode::NotReady, "The ad is not ready"});
        return;
    }
    // The slot is left Ready, so the ad that was refused can still be shown once the other has
    // closed.
    if (showing_) {
        FailDisplay(format, info,
                    {AdErrorCode::AlreadyShowing, "Another full-screen ad is showing"});
        return;
    }
    // A loaded ad is good for one show.
    info = it->second.info;
    info.placement = placement;
    // The slot is emptied before the display roll, so a failed display uses the ad up as well and
    // a new load is needed.
    it->second.phase = Phase::Idle;
    if (network_.RollDisplayFailure(adUnitId)) {
        FailDisplay(format, info, {AdErrorCode::DisplayFailed, "The ad could not be displayed"});
        return;
    }

    const AdUnitConfig& unit = network_.config().Unit(adUnitId);
    Overlay overlay;
    overlay.name = format == AdFormat::Rewarded ? "RewardedVideo" : "Advertisement";
    overlay.title = format == AdFormat::Rewarded ? "Rewarded video" : "Advertisement";
    overlay.body = fmt::format("{} ad ({})", info.networkName, adUnitId);
    if (format == AdFormat::Rewarded)
        overlay.body +=
            unit.reward ? "\nWatch to the end to earn the reward" : "\nThis video pays no reward";
    overlay.secondsLeft = static_cast<float>(unit.duration);
    overlay.closable = true;
    overlay.onClose = [this] { CloseShownAd(); };
    // Holds what the later events need, so they do not depend on configuration changes made while
    // the ad runs. Whether a reward is due is settled here: the format must be rewarded and the
    // unit must pay one.
    Showing shown{format,
                  info,
                  unit.callbacks,
                  format == AdFormat::Rewarded && unit.reward,
                  network_.engine().application().overlays().Show(std::move(overlay)),
                  network_.scheduler().Now() + unit.duration,
                  false};
    showing_ = shown;
    // The step works on its own copy, because the ad may be closed and `showing_` cleared before
    // it runs.
    network_.scheduler().After(0.0, [this, shown] {
        FullscreenAdEvents& events = EventsOf(shown.format);
        services::ServiceScheduler& scheduler = network_.scheduler();
        scheduler.Raise(shown.callbacks, events.onAdDisplayed, shown.info.adUnitIdentifier,
                        shown.info);
        scheduler.Raise(shown.callbacks, events.onAdRevenuePaid, shown.info.adUnitIdentifier,
                        shown.info);
    });
}

void MediationSdk::FailDisplay(AdFormat format, AdInfo info, AdError error) {
    network_.scheduler().After(0.0,
                               [this, format, info = std::move(info), error = std::move(error)] {
                                   // The record goes along with the error, so the game can tell
                                   // which unit and placement failed.
                                   network_.scheduler().Raise(ThreadOf(info.adUnitIdentifier),
                                                              EventsOf(format).onAdDisplayFailed,
                                                              info.adUnitIdentifier, error, info);
                               });
}

void MediationSdk::Tick(double now) {
    if (!showing_)
        return;
    Overlay* overlay = network_.engine().application().overlays().Get(showing_->overlay);
    if (!overlay) {  // taken down by someone else: as good as closed
        Finish();
        return;
    }
    // Clamped at 0 because Tick goes on while a player leaves a finished ad open: ending at 15.0,
    // it shows 2.5 at 12.5 and 0 at 16.0.
    overlay->secondsLeft = static_cast<float>(std::max(0.0, showing_->endsAt - now));
    // `finished` lets the part below run once per ad; without it each later frame would grant the
    // reward again.
    if (showing_->finished || now < showing_->endsAt)
        return;
    showing_->finished = true;
    if (showing_->reward) {
        // A copy is needed, since Finish below clears `showing_` before the scheduled step runs.
        const Showing shown = *showing_;
        network_.scheduler().After(0.0, [this, shown] {
            network_.scheduler().Raise(shown.callbacks, rewardedEvents.onAdReceivedReward,
                                       shown.info.adUnitIdentifier, Reward{"reward", 1},
                                       shown.info);
        });
    }
    // A player closes the ad by hand, while a run without one would wait for ever, so it is closed
    // here.
    if (network_.HasPlayer())
        overlay->body += "\nClose to continue";
    else
        Finish();
}

// The common end of an ad, whether closed by the player, timed out or taken down from outside.
// Calling it with nothing showing does nothing.
void MediationSdk::Finish() {
    if (!showing_)
        return;
    // Copied and cleared before the overlay is hidden, so a nested close finds nothing to do and
    // the hidden event goes out once.
    const Showing shown = *showing_;
    showing_.reset();
    network_.engine().application().overlays().Hide(shown.overlay);
    network_.scheduler().After(0.0, [this, shown] {
        network_.scheduler().Raise(shown.callbacks, EventsOf(shown.format).onAdHidden,
                                   shown.info.adUnitIdentifier, shown.info);
    });
}

void MediationSdk::CloseShownAd() {
    // Closing early earns no reward, because Tick alone grants it, when the time is up.
    Finish();
}

void MediationSdk::ClickShownAd() {
    // A click leaves the ad on screen and its countdown running, and each click raises its own
    // event.
    if (!showing_)
        return;
    const Showing shown = *showing_;
    network_.scheduler().After(0.0, [this, shown] {
        network_.scheduler().Raise(shown.callbacks, EventsOf(shown.format).onAdClicked,
                                   shown.info.adUnitIdentifier, shown.info);
    });
}

// ---- Banners and medium rectangles --------------------------------------------------------

void MediationSdk::CreateView(AdFormat format, const std::string& adUnitId,
                              AdViewPosition position) {
    if (!initialized_) {
        log::Warn("Mediation SDK: the {} {} cannot be created before the SDK is initialised",
                  FormatName(format), adUnitId);
        return;
    }
    // The format is part of the key, so one unit id can have a banner and a rectangle side by
    // side.
    const Key key{format, adUnitId};
    if (views_.count(key)) {
        log::Warn("Mediation SDK: the {} {} already exists", FormatName(format), adUnitId);
        return;
    }
    View& view = views_[key];
    view.state.position = position;
    view.state.visible = true;
    // The first load starts here by itself; the game does not ask for it.
    LoadView(key);
}

void MediationSdk::LoadView(const Key& key) {
    auto found = views_.find(key);
    if (found == views_.end())
        return;
    // The number is new even for a view destroyed and created again under the same key, so answers
    // meant for the old one do not match.
    const uint64_t request = ++nextRequest_;
    found->second.request = request;
    network_.RequestFill(key.second, [this, key, request](const FillResult& result) {
        auto it = views_.find(key);
        if (it == views_.end() || it->second.request != request)
            return;  // destroyed, or asked again since
        View& view = it->second;
        AdViewEvents& events = ViewEventsOf(key.first);
        if (!result.filled) {
            network_.scheduler().Raise(result.unit.callbacks, events.onAdLoadFailed, key.second,
                                       result.error);
            // The retry runs just if the view still exists and no newer request has replaced this
            // one, so each view keeps a single chain of retries.
            network_.scheduler().After(kViewRetrySeconds, [this, key, request] {
                auto again = views_.find(key);
                if (again != views_.end() && again->second.request == request)
                    LoadView(key);
            });
            return;
        }
        view.state.loaded = true;
        // Each filled ad may earn one impression, at once if the view is visible, or else when it
        // is next shown.
        view.impressionPaid = false;
        view.info = MakeInfo(key.first, key.second);
        view.info.placement = view.state.placement;
        network_.scheduler().Raise(result.unit.callbacks, events.onAdLoaded, key.second, view.info);
        if (view.state.visible)
            PayViewImpression(key, view);
    });
}

void MediationSdk::PayViewImpression(const Key& key, View& view) {
    // Marked before the event is scheduled, so showing the view again in the meantime does not pay
    // twice. The record is copied, so a later change of placement does not alter this event.
    view.impressionPaid = true;
    network_.scheduler().After(0.0, [this, key, info = view.info] {
        network_.scheduler().Raise(ThreadOf(key.second), ViewEventsOf(key.first).onAdRevenuePaid,
                                   key.second, info);
    });
}

void MediationSdk::SetViewPlacement(AdFormat format, const std::string& adUnitId,
                                    const std::string& placement) {
    auto it = views_.find(Key{format, adUnitId});
    if (it == views_.end()) {
        log::Warn("Mediation SDK: no {} {} to place", FormatName(format), adUnitId);
        return;
    }
    // Stored twice: the state's copy goes into ads loaded later, the record's copy into the ad
    // already there.
    it->second.state.placement = placement;
    it->second.info.placement = placement;
}

void MediationSdk::SetViewVisible(AdFormat format, const std::string& adUnitId, bool visible) {
    const Key key{format, adUnitId};
    auto it = views_.find(key);
    if (it == views_.end()) {
        log::Warn("Mediation SDK: no {} {} to {}", FormatName(format), adUnitId,
                  visible ? "show" : "hide");
        return;
    }
    View& view = it->second;
    view.state.visible = visible;
    // Turning a view off and on again pays nothing more for the same ad.
    if (visible && view.state.loaded && !view.impressionPaid)
        PayViewImpression(key, view);
}

void MediationSdk::DestroyView(AdFormat format, const std::string& adUnitId) {
    // Erasing is enough to stop pending answers and retries, as they look the key up again and
    // find nothing. An unknown key is no error.
    views_.erase(Key{format, adUnitId});
}

std::optional<AdViewState> MediationSdk::ViewState(AdFormat format,
                                                   const std::string& adUnitId) const {
    auto it = views_.find(Key{format, adUnitId});
    if (it == views_.end())
        return std::nullopt;
    // Returns a copy, so the caller's state does not follow later changes.
    return it->second.state;
}

std::vector<MediationSdk::ShownView> MediationSdk::ShownViews() const {
    std::vector<ShownView> shown;
    ForEachShownView([&](AdViewPosition position, bool rectangle, const std::string& network) {
        shown.push_back(ShownView{position, rectangle, network});
    });
    return shown;
}

}  // namespace kit::ads
