#pragma once

#include "engine/core/Component.h"

namespace engine {

// Fades and locks a whole subtree: alphas multiply down the tree; interactable false makes
// every selectable below it inert; blocksRaycasts false lets touches pass through its
// graphics to whatever lies under them. A disabled group has no effect.
class CanvasGroup final : public Behaviour {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // the groups above it stop counting

    // The combined effect of the groups at and above `object`.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect At(const GameObject& object);
    // One more level on top of `outer` (how the layout walks down the tree).
    static Effect Combine(const Effect& outer, const GameObject& object);
};

}  // namespace engine
