#pragma once

#include "engine/core/Object.h"

#include <string_view>
#include <vector>

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace citydrive {

// Whether a collider that touched a volume is the player's: the character (or anything
// tagged `tag` on the collider's object or its body's), or a collider of the vehicle the
// player drives. The vehicles keep their own tags; the one driven is the game manager's
// current vehicle.
bool IsPlayerCollider(const engine::Collider& other, std::string_view tag = "Player");

// The player's colliders inside a volume, so that a car entering with several colliders is one
// entry: Enter says true only for the first of them, Exit forgets one.
class PlayerPresence {
  public:
    bool Enter(engine::Collider& other);
    void Exit(engine::Collider& other);
    bool inside() const { return !inside_.empty(); }
    void Clear() { inside_.clear(); }

  private:
    std::vector<engine::Handle> inside_;
};

}  // namespace citydrive
