#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

CanvasGroup::Effect CanvasGroup::Combine(const Effect& outer, const GameObject& object) {
    Effect e = outer;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled())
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
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    Effect e;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        e = Combine(e, **it);
    return e;
}

}  // namespace engine
