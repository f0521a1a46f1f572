#pragma once

#include "engine/core/Component.h"
#include "kit/ads/ConsentService.h"

#include <memory>
#include <optional>

namespace citydrive {

// Beside the ad manager: brings the user's consent information up to date when first run and,
// when a form is available, loads it and shows it while consent is still required. The
// consent service keeps the answer, which the ad SDKs read.
class GDPR_Manager : public engine::Behaviour {
  public:
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<kit::ads::ConsentForm> form,
                           const std::optional<kit::ads::FormError>& error);
    void OnShowForm(const std::optional<kit::ads::FormError>& error);

  protected:
    void Start() override;

  private:
    std::shared_ptr<kit::ads::ConsentForm> form_;
};

}  // namespace citydrive
