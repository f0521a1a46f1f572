#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace citydrive {

// What a wheel whose pegs tick implements: the fortune wheel plays its hit sound.
class WheelHitSound {
  public:
    virtual ~WheelHitSound() = default;
    virtual void PlayHitSound() = 0;
};

// A peg of the fortune wheel: when the pointer strikes it, the wheel ticks.
class DotForSound : public engine::Behaviour {
  public:
    engine::Ref<engine::SpriteRenderer> pointSprite;

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  protected:
    void Start() override;
};

}  // namespace citydrive
