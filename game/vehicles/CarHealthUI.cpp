/*
 * Eases a health bar's fill toward current health as a share of the maximum, reading zero when the
 * maximum is not positive.
 */
#include "game/vehicles/CarHealthUI.h"

#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "kit/weapons/Damage.h"

namespace citydrive {

using namespace engine;

void CarHealthUI::Start() {
    if (carHealthController)
        targetHealth_ = carHealthController->hitPoints;
}

void CarHealthUI::Update() {
    if (!carHealthController || !healthBarImage)
        return;
    targetHealth_ = carHealthController->hitPoints;
    const float max = carHealthController->maxHitPoints;
    const float wanted = max > 0.0f ? targetHealth_ / max : 0.0f;
    // At speed 5 and a 0.02 s frame, this closes a tenth of the gap.
    healthBarImage->SetFillAmount(
        math::Lerp(healthBarImage->fillAmount(), wanted, smoothSpeed * time().deltaTime));
}

}  // namespace citydrive
