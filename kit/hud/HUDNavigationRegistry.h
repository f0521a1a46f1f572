#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <vector>

namespace kit {

class HUDNavigationElement;

// The live (active and enabled) markers of one engine, so the HUD never walks the scene tree.
// Markers add themselves when enabled and leave when disabled.
class HUDNavigationRegistry final : public engine::EngineSystem {
  public:
    explicit HUDNavigationRegistry(engine::Engine& /*engine*/) {}
    static HUDNavigationRegistry& Of(engine::Engine& engine) {
        return engine.GetOrCreateSystem<HUDNavigationRegistry>();
    }

    void Add(HUDNavigationElement& element);
    void Remove(HUDNavigationElement& element);
    // The live markers, in the order they were enabled.
    std::vector<HUDNavigationElement*> elements() const;

  private:
    std::vector<engine::Ref<HUDNavigationElement>> elements_;
};

}  // namespace kit
