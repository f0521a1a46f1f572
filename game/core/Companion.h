#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace citydrive {

// What the mode switches ask of the companion dog: to stand beside the character, wherever
// the character has just been put. The dog implements it; the switches know only this.
class CompanionPlacement {
  public:
    virtual ~CompanionPlacement() = default;
    virtual void PlaceBeside(const engine::Transform& character) = 0;
};

// Puts `dog` beside `character`: by its own placement when it has one, else on the
// character's pose.
inline void PlaceCompanion(engine::GameObject& dog, const engine::Transform& character) {
    if (auto* placement = dog.GetComponent<CompanionPlacement>()) {
        placement->PlaceBeside(character);
        return;
    }
    dog.transform().SetPositionAndRotation(character.position(), character.rotation());
}

}  // namespace citydrive
