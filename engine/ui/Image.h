#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
// How a filled image is cut: along x, along y, or as a clock hand sweeping from fillOrigin
// (0 bottom, 1 right, 2 top, 3 left).
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (by name; empty draws a plain rect in the colour) over the element's rect.
class Image : public Graphic {
  public:
    const InspectableType* inspectable() const override;
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // Horizontal: 0 from the left, 1 from the right; Vertical: 0 bottom, 1 top
    bool fillClockwise = true;
    // Radial360: the sweep reaches the ellipse inside the rect rather than its edge, so a full
    // fill is a disc and a share of it a wedge (the prize wheel's segments and lights).
    bool fillRound = false;
    bool preserveAspect = false;

    // The drawn share of a Filled image, 0..1 (fuel and nitro bars).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
