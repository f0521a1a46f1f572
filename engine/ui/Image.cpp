#include "engine/ui/Image.h"

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

}  // namespace engine
