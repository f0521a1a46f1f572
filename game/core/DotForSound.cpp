#include "game/core/DotForSound.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/SpriteRenderer.h"

namespace citydrive {

void DotForSound::Start() {
    if (!pointSprite)
        pointSprite = GetComponent<engine::SpriteRenderer>();
}

void DotForSound::OnCollisionEnter2D(const engine::Collision2D& /*collision*/) {
    // The wheel is the nearest component up the chain that ticks.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* wheel = dynamic_cast<WheelHitSound*>(c.get())) {
                wheel->PlayHitSound();
                return;
            }
}

}  // namespace citydrive
