/*
 * Plays the consent service: an update decides the user's status and whether a form exists, a load
 * hands out the form, and showing it puts an overlay over the game. Closing that overlay, or the
 * time limit when there is no player, ends in AnswerShownForm, which records the consent. A form
 * can be loaded only after an update has succeeded. Results reach the caller later, through the
 * network's scheduler.
 */
#include "kit/ads/ConsentService.h"

#include <string_view>

#include "kit/common/Namespaces.h"

#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "kit/ads/AdNetwork.h"

namespace kit::ads {
namespace {

constexpr int kUpdateFailed = 1;
constexpr int kNoForm = 2;
constexpr int kFormShowing = 3;
// Like a device's consent SDK, the answer outlives the run: a player who agreed is not asked
// again on the next start.
constexpr std::string_view kObtainedKey = "AdConsentObtained";

}  // namespace

void ConsentForm::Show(Dismissed onDismissed, Handle owner) {
    // The form may be held longer than the service lives, so the token is checked before the raw
    // pointer is used. In that case onDismissed is not called.
    if (alive_.expired()) {
        log::Warn("Consent: the form outlived its service and cannot be shown");
        return;
    }
    service_->ShowForm(std::move(onDismissed), owner);
}

ConsentService& ConsentService::Of(Engine& engine) {
    return AdNetwork::Of(engine).consent();
}

ConsentService::ConsentService(AdNetwork& network) : network_(network) {}

ConsentService::~ConsentService() {
    // The overlay's onClose holds `this`, so the overlay must not stay up after the service.
    if (shown_)
        network_.engine().application().overlays().Hide(shown_->overlay);
}

void ConsentService::Update(const ConsentRequestParameters& parameters, Completed onComplete,
                            Handle owner) {
    const ConsentConfig& config = network_.config().consent;
    network_.scheduler().After(config.latency, [this, parameters, onComplete, owner] {
        // The configuration is read again here: the delay comes from the time of the call, the
        // outcome from the time of the answer.
        const ConsentConfig& now = network_.config().consent;
        std::optional<FormError> error;
        if (now.updateFails) {
            // A failed update leaves the status and the form's availability as they were.
            error = FormError{kUpdateFailed, "The consent information could not be updated"};
        } else {
            updated_ = true;
            underAge_ = parameters.tagForUnderAgeOfConsent;
            // The status is decided once and then kept until Reset or an answered form. A stored
            // answer wins over `required`.
            if (status_ == ConsentStatus::Unknown) {
                if (network_.engine().prefs().GetInt(kObtainedKey, 0) == 1)
                    status_ = ConsentStatus::Obtained;
                else
                    status_ = now.required ? ConsentStatus::Required : ConsentStatus::NotRequired;
            }
            formAvailable_ = now.formAvailable;
        }
        if (onComplete)
            network_.scheduler().Deliver(
                now.callbacks, [onComplete, error] { onComplete(error); }, owner);
    });
}

void ConsentService::LoadForm(FormLoaded onLoaded, Handle owner) {
    network_.scheduler().After(network_.config().consent.latency, [this, onLoaded, owner] {
        std::shared_ptr<ConsentForm> form;
        std::optional<FormError> error;
        // Checked after the delay, so an update that completes during the wait counts. The caller
        // gets either a form or an error.
        if (updated_ && formAvailable_)
            form.reset(new ConsentForm(*this, alive_));
        else
            error = FormError{kNoForm, "No consent form is available"};
        if (onLoaded)
            network_.scheduler().Deliver(
                network_.config().consent.callbacks,
                [onLoaded, form, error] { onLoaded(form, error); }, owner);
    });
}

void ConsentService::Reset() {
    // Without this the next Update would read the stored answer and go straight back to Obtained.
    network_.engine().prefs().DeleteKey(kObtainedKey);
    status_ = ConsentStatus::Unknown;
    updated_ = false;
    formAvailable_ = false;
    underAge_ = false;
}

void ConsentService::ShowForm(ConsentForm::Dismissed onDismissed, Handle owner) {
    // The first form stays up and the second caller gets the error instead.
    if (shown_) {
        if (onDismissed)
            Answer(
                [onDismissed] {
                    onDismissed(FormError{kFormShowing, "A form is already shown"});
                },
                owner);
        return;
    }
    Overlay overlay;
    overlay.name = "PrivacyForm";
    overlay.title = "Privacy choices";
    overlay.body =
        "We and our ad partners use data from this device to show and measure ads.\n"
        "Close to agree.";
    overlay.closable = true;
    overlay.onClose = [this] { AnswerShownForm(); };
    // Shown at 10.0 with a formDuration of 3.0, the form is due at 13.0. Tick alone uses this
    // time.
    const double answersAt = network_.scheduler().Now() + network_.config().consent.formDuration;
    shown_ = Shown{network_.engine().application().overlays().Show(std::move(overlay)), answersAt,
                   std::move(onDismissed), owner};
}

void ConsentService::AnswerShownForm() {
    if (!shown_)
        return;
    // The record is taken out and cleared before anything else runs, so a nested call finds no
    // form and returns. Status and preference are set before the callback is scheduled, so it
    // already sees the consent.
    Shown shown = std::move(*shown_);
    shown_.reset();
    network_.engine().application().overlays().Hide(shown.overlay);
    status_ = ConsentStatus::Obtained;
    network_.engine().prefs().SetInt(kObtainedKey, 1);
    if (shown.onDismissed)
        Answer([dismissed = std::move(shown.onDismissed)] { dismissed(std::nullopt); },
               shown.owner);
}

void ConsentService::Answer(std::function<void()> callback, Handle owner) {
    network_.scheduler().After(0.0, [this, callback = std::move(callback), owner] {
        network_.scheduler().Deliver(network_.config().consent.callbacks, callback, owner);
    });
}

void ConsentService::Tick(double now) {
    // With a player present, time does not answer the form; it waits for the close button.
    if (shown_ && !network_.HasPlayer() && now >= shown_->answersAt)
        AnswerShownForm();
}

}  // namespace kit::ads
