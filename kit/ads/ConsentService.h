#pragma once

#include "kit/common/Namespaces.h"

#include "engine/core/Engine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ads {

class AdNetwork;
class ConsentService;

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

struct FormError {
    int code = 0;
    std::string message;
};

// A loaded consent form. Showing it puts it over the game; the user's answer (the desktop's
// close button, or by itself after a while headless) records consent and calls back.
class ConsentForm {
  public:
    using Dismissed = std::function<void(std::optional<FormError>)>;
    void Show(Dismissed onDismissed, Handle owner = {});

  private:
    friend class ConsentService;
    ConsentForm(ConsentService& service, std::weak_ptr<const int> alive)
        : service_(&service), alive_(std::move(alive)) {}
    ConsentService* service_;
    std::weak_ptr<const int> alive_;
};

// The banner SDK's consent service: updating the user's consent information, whether a form
// is available, loading and showing it. One per engine, behind the ad network.
class ConsentService {
  public:
    using Completed = std::function<void(std::optional<FormError>)>;
    using FormLoaded = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;

    static ConsentService& Of(Engine& engine);

    explicit ConsentService(AdNetwork& network);
    ~ConsentService();
    ConsentService(const ConsentService&) = delete;
    ConsentService& operator=(const ConsentService&) = delete;

    // `onComplete` gets no error once the information is up to date.
    void Update(const ConsentRequestParameters& parameters, Completed onComplete,
                Handle owner = {});
    bool IsConsentFormAvailable() const { return formAvailable_; }
    ConsentStatus consentStatus() const { return status_; }
    bool CanRequestAds() const {
        return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired;
    }
    bool taggedUnderAgeOfConsent() const { return underAge_; }
    void LoadForm(FormLoaded onLoaded, Handle owner = {});
    // Forgets everything, as a fresh install.
    void Reset();

    // The shown form (desktop and tests): its overlay, 0 when none; answering it as the user.
    uint64_t shownOverlayId() const { return shown_ ? shown_->overlay : 0; }
    void AnswerShownForm();

    // Ad network, once a frame: a form shown headless is answered after its time.
    void Tick(double now);

  private:
    friend class ConsentForm;
    struct Shown {
        uint64_t overlay;
        double answersAt;
        ConsentForm::Dismissed onDismissed;
        Handle owner;
    };
    void ShowForm(ConsentForm::Dismissed onDismissed, Handle owner);
    void Answer(std::function<void()> callback, Handle owner);

    AdNetwork& network_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool updated_ = false;
    bool formAvailable_ = false;
    bool underAge_ = false;
    std::optional<Shown> shown_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace kit::ads
