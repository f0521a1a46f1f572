#pragma once

namespace kit {

// What the motorbike follow camera asks of the vehicle it follows: the figures for its
// gauges and the nitro its on-screen button fires. The drive model implements it beside
// being a component; the camera finds it on its target.
class FollowedBike {
  public:
    virtual ~FollowedBike() = default;

    virtual float GaugeSpeed() const = 0;  // the speed figure shown
    virtual float GaugeRPM() const = 0;
    virtual int GaugeGear() const = 0;  // 0 is reverse (or neutral), 1 and up forward gears
    virtual bool GaugeNeutral() const = 0;
    virtual void ActivateNitro() = 0;
};

}  // namespace kit
