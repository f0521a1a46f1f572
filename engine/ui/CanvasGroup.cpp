#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

CanvasGroup::Effect CanvasGroup::Combine(const Effect& outer, const GameObject& object) {
    Effect e = outer;
    // Asked for every selectable every frame: over the components in place, no list.
    for (const auto& component : object.components()) {
        auto* g = dynamic_cast<CanvasGroup*>(component.get());
        if (!g || g->IsPendingDestroy() || !g->isActiveAndEnabled())
            continue;
        if (g->ignoreParentGroups)
            e = Effect{};
        e.alpha *= g->alpha;
        e.interactable = e.interactable && g->interactable;
        e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    }
    return e;
}

CanvasGroup::Effect CanvasGroup::At(const GameObject& object) {
    // Outermost first, as the canvas applies them.
    const Transform* parent = object.transform().parent();
    return Combine(parent ? At(parent->gameObject()) : Effect{}, object);
}

}  // namespace engine
