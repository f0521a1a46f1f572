#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/UiEvent.h"
#include "kit/spawning/PooledSpawner.h"

#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace kit {

// A kind of thing a person can carry and drop: its id, whether many stack in one reference,
// and the object that stands for it on the ground.
struct ItemDefinition {
    int id = 0;
    std::string name;
    bool stackable = false;
    SpawnTemplate dropObject;

    // The drop object at `position`, or null (with an error line) when the item has none.
    engine::GameObject* Drop(engine::Engine& engine, engine::Vec3 position,
                             engine::Transform* parent = nullptr) const;
};

// So many of one item, by its id.
struct ItemReference {
    int id = 0;
    int amount = 1;
};

// A pickup on the ground holding items. Pressing the action on it (`PressAction`, the
// trigger's press) raises `onPressActionInput` and, when `destroyAfterUse`, removes the
// pickup; a pool clears the flag to keep the pickup for reuse.
class ItemCollection : public engine::Behaviour {
  public:
    std::vector<ItemReference> items;
    bool destroyAfterUse = true;
    engine::UiEvent<> onPressActionInput;

    // Amounts of zero or less are refused (false).
    bool Add(ItemReference item);
    int AmountOf(int id) const;
    void PressAction();
};

}  // namespace kit
