/*
 * Keeps weakly held map items in the order they were added and hands out those still alive.
 */
#include "kit/minimap/MinimapRegistry.h"

#include "kit/minimap/MinimapItem.h"

#include <algorithm>

namespace kit {

void MinimapRegistry::Add(MinimapItem& item) {
    const engine::Ref<MinimapItem> ref(&item);
    // Adding an item twice keeps one entry, so it is drawn once per refresh.
    if (std::find(items_.begin(), items_.end(), ref) == items_.end())
        items_.push_back(ref);
}

void MinimapRegistry::Remove(MinimapItem& item) {
    std::erase(items_, engine::Ref<MinimapItem>(&item));
}

std::vector<MinimapItem*> MinimapRegistry::items() const {
    std::vector<MinimapItem*> live;
    CollectItems(live);
    return live;
}

void MinimapRegistry::CollectItems(std::vector<MinimapItem*>& out) const {
    // Clearing keeps the vector's capacity for reuse.
    out.clear();
    for (const auto& ref : items_)
        if (MinimapItem* item = ref.Get())
            out.push_back(item);
}

}  // namespace kit
