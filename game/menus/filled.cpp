/*
 * Animates a stat bar from empty to a set number of points. The fill amount and stratpoint advance
 * side by side, so they have to be reset together.
 */
#include "game/menus/filled.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace citydrive {

using namespace engine;

Image* filled::Bar() {
    if (!image && transform().childCount() > 0)
        image = transform().GetChild(0)->gameObject().GetComponent<Image>();
    return image.Get();
}

void filled::OnEnable() {
    Bar();
}

// The endpoint is kept, so enabling the bar again replays the fill to the same value.
void filled::OnDisable() {
    stratpoint = 0.0f;
    if (Image* bar = Bar())
        bar->SetFillAmount(0.0f);
}

void filled::SetEndpoint(int value) {
    stratpoint = 0.0f;
    endpoint = static_cast<float>(value);
    if (Image* bar = Bar())
        bar->SetFillAmount(0.0f);
}

void filled::Update() {
    if (stratpoint >= endpoint)
        return;
    // A 0.05 s frame adds 3 points, or 0.03 of fill.
    const float step = kPointsPerSecond * time().deltaTime;
    stratpoint += step;
    if (Image* bar = Bar())
        bar->SetFillAmount(math::Clamp01(bar->fillAmount() + step / 100.0f));
}

}  // namespace citydrive
