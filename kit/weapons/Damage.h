#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace kit {

// Hit points of something that can be destroyed: a car, the tank, a target. Rockets and the
// game's own contact handlers take points off; reaching zero kills it once and runs onDeath.
// What a death looks like (a wreck, the car hidden and brought back) is the listener's business.
class Damage : public engine::Behaviour {
  public:
    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;
    bool dead = false;
    // Runs once per death, after `dead` is set.
    engine::UiEvent<> onDeath;

    // Takes `amount` off; at zero or below the object dies. Ignored while dead and for
    // amounts that are not positive (a heal goes through SetHitPoints).
    void TakeDamage(float amount);
    // Dies at once, whatever is left. Ignored while dead.
    void Kill();
    // Puts the hit points at `points` (a repaired or respawned vehicle): above zero it is
    // alive again and can die again; zero or below marks it dead without raising onDeath.
    void SetHitPoints(float points);

    // hitPoints / maxHitPoints, 0..1, for health bars.
    float fraction() const;

  private:
    void Die();
};

}  // namespace kit
