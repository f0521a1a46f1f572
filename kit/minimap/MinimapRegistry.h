#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <vector>

namespace kit {

class MinimapItem;

// The live (active and enabled) map items of one engine, so the map never walks the scene
// tree. Items add themselves when enabled and leave when disabled.
class MinimapRegistry final : public engine::EngineSystem {
  public:
    explicit MinimapRegistry(engine::Engine& /*engine*/) {}
    static MinimapRegistry& Of(engine::Engine& engine) {
        return engine.GetOrCreateSystem<MinimapRegistry>();
    }

    void Add(MinimapItem& item);
    void Remove(MinimapItem& item);
    // The live items, in the order they were enabled.
    std::vector<MinimapItem*> items() const;
    // The same into `out`, for the map's refresh every frame.
    void CollectItems(std::vector<MinimapItem*>& out) const;

  private:
    std::vector<engine::Ref<MinimapItem>> items_;
};

}  // namespace kit
