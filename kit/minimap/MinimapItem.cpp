/*
 * Keeps an item listed in the engine's MinimapRegistry for as long as it is enabled.
 */
#include "kit/minimap/MinimapItem.h"

#include "engine/core/Engine.h"
#include "kit/minimap/MinimapRegistry.h"

namespace kit {

void MinimapItem::OnEnable() {
    MinimapRegistry::Of(engine()).Add(*this);
}

void MinimapItem::OnDisable() {
    // Uses FindSystem, so disabling doesn't create a registry.
    if (auto* registry = engine().FindSystem<MinimapRegistry>())
        registry->Remove(*this);
    shown_ = false;
}

}  // namespace kit
