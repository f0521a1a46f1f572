/*
 * Counts damage against hit points and turns the last loss into a single death, with `dead`
 * shutting out later hits until SetHitPoints revives the object.
 */
#include "kit/weapons/Damage.h"

#include "engine/math/Math.h"

#include <cmath>

namespace kit {

void Damage::TakeDamage(float amount) {
    if (dead || !(amount > 0.0f) || !std::isfinite(amount))
        return;
    hitPoints -= amount;
    if (hitPoints <= 0.0f)
        Die();
}

void Damage::Kill() {
    if (!dead)
        Die();
}

void Damage::SetHitPoints(float points) {
    if (!std::isfinite(points))
        return;
    hitPoints = points;
    dead = points <= 0.0f;
}

float Damage::fraction() const {
    return maxHitPoints > 0.0f ? engine::math::Clamp01(hitPoints / maxHitPoints) : 0.0f;
}

void Damage::Die() {
    hitPoints = 0.0f;
    // Set before the listeners run, so one that calls Kill or TakeDamage gets nowhere.
    dead = true;
    onDeath.Invoke();
}

}  // namespace kit
