/*
 * Joins a parabola rising to the peak with a smoothstep falling to the tail, both flat where they
 * meet.
 */
#include "engine/physics/WheelFrictionCurve.h"

#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::abs(slip);
    // Also keeps the division below from a zero divisor.
    if (!(extremumSlip > 0.0f))
        return s <= asymptoteSlip ? extremumValue : asymptoteValue;
    if (s <= extremumSlip) {
        // Steepest at zero, flat at the extremum.
        const float u = s / extremumSlip;
        return extremumValue * u * (2.0f - u);
    }
    if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip)
        return asymptoteValue;
    const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    // With the defaults, slip 0.6 gives u = 0.5 and grip 0.75.
    return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
}

}  // namespace engine
