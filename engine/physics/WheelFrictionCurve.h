#pragma once

namespace engine {

// Tyre grip as a function of slip: it rises from 0 to extremumValue at extremumSlip, falls to
// asymptoteValue at asymptoteSlip and stays there. The values are friction coefficients: the
// tyre force is Evaluate(slip) x stiffness x the wheel's load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // The curve at |slip|, without the stiffness.
    float Evaluate(float slip) const;
};

}  // namespace engine
