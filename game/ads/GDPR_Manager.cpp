/*
 * Runs the consent steps as a chain of callbacks: update the information, check for a form, load
 * it, then show it if an answer is required. Each step is started from the callback of the one
 * before, so their order holds however long a step takes. An error logs a warning and ends the
 * chain, with no retry here.
 */
#include "game/ads/GDPR_Manager.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace citydrive {

using namespace engine;
using kit::ads::ConsentService;
using kit::ads::FormError;

void GDPR_Manager::Start() {
    kit::ads::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    ConsentService::Of(engine()).Update(
        parameters,
        [this](std::optional<FormError> error) {
            if (error) {
                log::Warn("Consent information update failed: {}", error->message);
                return;
            }
            if (ConsentService::Of(engine()).IsConsentFormAvailable())
                LoadConsentForm();
        },
        handle());
}

void GDPR_Manager::LoadConsentForm() {
    ConsentService::Of(engine()).LoadForm(
        [this](std::shared_ptr<kit::ads::ConsentForm> form, std::optional<FormError> error) {
            OnLoadConsentForm(std::move(form), error);
        },
        handle());
}

void GDPR_Manager::OnLoadConsentForm(std::shared_ptr<kit::ads::ConsentForm> form,
                                     const std::optional<FormError>& error) {
    if (error || !form) {
        // The form can be null without an error, so the message is read only when there is one.
        log::Warn("Consent form could not be loaded: {}", error ? error->message : "no form");
        return;
    }
    // Held as a member so that the form outlives this callback while it is on screen.
    form_ = std::move(form);
    // Asked once, while the user has not answered yet.
    if (ConsentService::Of(engine()).consentStatus() == kit::ads::ConsentStatus::Required)
        form_->Show([this](std::optional<FormError> shown) { OnShowForm(shown); }, handle());
}

void GDPR_Manager::OnShowForm(const std::optional<FormError>& error) {
    if (error)
        log::Warn("Consent form failed: {}", error->message);
    else
        log::Info("Consent answered: ads may be requested: {}",
                  ConsentService::Of(engine()).CanRequestAds());
}

}  // namespace citydrive
