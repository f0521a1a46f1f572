/*
 * Spawns an item's ground object through its template, and keeps a pickup's contents as a plain
 * list that Add appends to and AmountOf sums on demand.
 */
#include "kit/character/Items.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace kit {

engine::GameObject* ItemDefinition::Drop(engine::Engine& engine, engine::Vec3 position,
                                         engine::Transform* parent) const {
    if (!dropObject.make) {
        engine::log::Error("Items: item {} ('{}') has no drop object", id, name);
        return nullptr;
    }
    return dropObject.make(engine, position, engine::math::Identity(), parent);
}

bool ItemCollection::Add(ItemReference item) {
    if (item.amount <= 0)
        return false;
    // Entries are not merged: adding 2 and then 3 of id 7 leaves two entries, and AmountOf(7)
    // returns 5.
    items.push_back(item);
    return true;
}

int ItemCollection::AmountOf(int id) const {
    int total = 0;
    for (const ItemReference& item : items)
        if (item.id == id)
            total += item.amount;
    return total;
}

void ItemCollection::PressAction() {
    onPressActionInput.Invoke();
    if (destroyAfterUse)
        engine().Destroy(&gameObject());
}

}  // namespace kit
