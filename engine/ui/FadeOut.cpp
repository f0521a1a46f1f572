/*
 * Recomputes the graphic's alpha from the time counted since enabling, leaving its other colour
 * channels alone.
 */
#include "engine/ui/FadeOut.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {

float FadeOut::opacity() const {
    if (shown_ <= holdSeconds)
        return 1.0f;
    if (fadeSeconds <= 0.0f)
        return 0.0f;
    // With the default times, 0.8 s after showing gives 1 - (0.8 - 0.3) / 1 = 0.5.
    return math::Clamp01(1.0f - (shown_ - holdSeconds) / fadeSeconds);
}

void FadeOut::OnEnable() {
    shown_ = 0.0f;
    Apply();
}

void FadeOut::Update() {
    shown_ += time().deltaTime;
    Apply();
}

void FadeOut::Apply() {
    if (Graphic* graphic = GetComponent<Graphic>())
        graphic->color.a = opacity();
}

}  // namespace engine
