/*
 * Bounds the fill amount and adds it to the inspectable fields inherited from the graphic.
 */
#include "engine/ui/Image.h"
#include "engine/core/Inspectable.h"

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN becomes 0 first, since a clamp made of comparisons can pass it through.
    fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

const InspectableType* Image::inspectable() const {
    static const InspectableType type{
        "Image",
        {Field<Image>("fillAmount", [](const Image& i) { return i.fillAmount(); })},
        Graphic::inspectable()};
    return &type;
}

}  // namespace engine
