/*
 * Flattens the active canvas hierarchies into one list of drawn graphics, back to front, and
 * answers hit tests from it. Rebuild has SortRoots put the root canvases in drawing order, then
 * Walk descends each one, handing the frame and group effects down from parent to child. Hit and
 * HitAll read that list from its end, so they reflect the UI as it was at the last Rebuild.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// Where an object sits in the loaded scenes, as sibling indices from its scene down, so
// canvases of equal order keep the order of the hierarchy. Written into `key`'s own room.
void HierarchyKey(const Engine& engine, const GameObject& object, std::vector<size_t>& key) {
    key.clear();
    // The climb collects indices from the object upwards, hence the reversal. The second child of
    // the fourth root in scene 0 gives 1, 3, 0 and ends as 0, 3, 1. A parent's key is a prefix of
    // its child's and so sorts first.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    key.push_back(engine.LoadedSceneIndex(object.scene()));
    std::reverse(key.begin(), key.end());
}

}  // namespace

void UiLayout::SortRoots(Engine& engine) {
    size_t count = 0;
    for (const Ref<Canvas>& ref : EventSystem::Of(engine).canvases()) {
        Canvas* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas())
            continue;
        // Entries from earlier builds are overwritten, so their key vectors keep their capacity.
        // Those past `count` are stale and stay out of order_.
        if (count == roots_.size())
            roots_.emplace_back();
        Root& root = roots_[count++];
        root.canvas = c;
        root.overlay = c->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
        HierarchyKey(engine, c->gameObject(), root.key);
    }
    order_.clear();
    // Pointers are taken only once roots_ has stopped growing, since emplace_back may move its
    // entries.
    for (size_t i = 0; i < count; ++i)
        order_.push_back(&roots_[i]);
    std::sort(order_.begin(), order_.end(), [](const Root* a, const Root* b) {
        // The render mode outranks sortingOrder: a camera canvas of order 10 still lies under an
        // overlay of order 0.
        if (a->overlay != b->overlay)
            return b->overlay;
        if (a->canvas->sortingOrder != b->canvas->sortingOrder)
            return a->canvas->sortingOrder < b->canvas->sortingOrder;
        return a->key < b->key;
    });
}

std::vector<Canvas*> UiLayout::SortedRootCanvases(Engine& engine) {
    UiLayout layout;
    layout.SortRoots(engine);
    std::vector<Canvas*> sorted;
    for (const Root* root : layout.order_)
        sorted.push_back(root->canvas);
    return sorted;
}

UiLayout UiLayout::Build(Engine& engine) {
    UiLayout layout;
    layout.Rebuild(engine);
    return layout;
}

void UiLayout::Rebuild(Engine& engine) {
    elements_.clear();
    canvases_.clear();
    SortRoots(engine);
    for (const Root* root : order_) {
        Canvas* canvas = root->canvas;
        canvases_.push_back(canvas);
        GameObject& object = canvas->gameObject();
        // The scale factor becomes the frame's unit, which puts every frame derived from it in
        // screen pixels.
        const UiFrame frame = UiFrame::Root(canvas->size(), canvas->scaleFactor());
        Walk(object, frame, CanvasGroup::At(object), *canvas, true);
    }
}

void UiLayout::Walk(GameObject& object, const UiFrame& frame, const CanvasGroup::Effect& groups,
                    Canvas& canvas, bool isRoot) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.IsPendingDestroy())
        return;
    // A nested canvas that is switched off hides what is under it.
    if (!isRoot)
        if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled())
            return;
    // Over the components in place, in their order: no list per object.
    for (const auto& component : object.components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (!g || g->IsPendingDestroy() || !g->isActiveAndEnabled())
            continue;
        UiElement e;
        e.object = &object;
        e.graphic = g;
        e.canvas = &canvas;
        e.frame = frame;
        e.screenRect = frame.Bounds();
        e.alpha = groups.alpha;
        // Interactability is stored separately and does not affect hits: a non-interactable
        // element still covers what lies behind it.
        e.raycastable = g->raycastTarget && groups.blocksRaycasts;
        e.interactable = groups.interactable;
        elements_.push_back(e);
    }
    const Transform& t = object.transform();
    // Children follow their parent's own graphics in sibling order, which is what draws them over
    // it.
    for (size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        Walk(child, frame.Child(child), CanvasGroup::Combine(groups, child), canvas, false);
    }
}

// The result points into elements_, so the next Rebuild invalidates it. Alpha is not considered,
// so a fully transparent element can still be hit.
const UiElement* UiLayout::Hit(Vec2 screenPoint) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->raycastable && it->frame.Contains(screenPoint))
            return &*it;
    return nullptr;
}

std::vector<const UiElement*> UiLayout::HitAll(Vec2 screenPoint) const {
    std::vector<const UiElement*> hits;
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
        if (it->raycastable && it->frame.Contains(screenPoint))
            hits.push_back(&*it);
    return hits;
}

}  // namespace engine
