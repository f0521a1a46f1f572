#include "engine/ui/UiLayout.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

namespace {

// Where an object sits in the loaded scenes, as sibling indices from its scene down, so
// canvases of equal order keep the order of the hierarchy.
std::vector<size_t> HierarchyKey(Engine& engine, const GameObject& object) {
    std::vector<size_t> key;
    const Transform* t = &object.transform();
    for (; t; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    const std::vector<Scene*> scenes = engine.loadedScenes();
    const auto scene = std::find(scenes.begin(), scenes.end(), &object.scene());
    key.push_back(static_cast<size_t>(scene - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

std::vector<Canvas*> UiLayout::SortedRootCanvases(Engine& engine) {
    struct Entry {
        Canvas* canvas;
        bool overlay;
        std::vector<size_t> key;
    };
    std::vector<Entry> roots;
    for (Canvas* c : EventSystem::Of(engine).liveCanvases())
        if (c->isRootCanvas())
            roots.push_back({c, c->renderMode == CanvasRenderMode::ScreenSpaceOverlay,
                             HierarchyKey(engine, c->gameObject())});
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.overlay != b.overlay)
            return b.overlay;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> sorted;
    for (const Entry& e : roots)
        sorted.push_back(e.canvas);
    return sorted;
}

UiLayout UiLayout::Build(Engine& engine) {
    UiLayout layout;
    for (Canvas* canvas : SortedRootCanvases(engine)) {
        layout.canvases_.push_back(canvas);
        GameObject& root = canvas->gameObject();
        const UiFrame frame = UiFrame::Root(canvas->size(), canvas->scaleFactor());
        layout.Walk(root, frame, CanvasGroup::At(root), *canvas, true);
    }
    return layout;
}

void UiLayout::Walk(GameObject& object, const UiFrame& frame, const CanvasGroup::Effect& groups,
                    Canvas& canvas, bool isRoot) {
    if (!object.activeInHierarchy() || object.IsPendingDestroy())
        return;
    // A nested canvas that is switched off hides what is under it.
    if (!isRoot)
        if (Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled())
            return;
    for (Graphic* g : object.GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled())
            continue;
        UiElement e;
        e.object = &object;
        e.graphic = g;
        e.canvas = &canvas;
        e.frame = frame;
        e.screenRect = frame.Bounds();
        e.alpha = groups.alpha;
        e.raycastable = g->raycastTarget && groups.blocksRaycasts;
        e.interactable = groups.interactable;
        elements_.push_back(e);
    }
    const Transform& t = object.transform();
    for (size_t i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        Walk(child, frame.Child(child), CanvasGroup::Combine(groups, child), canvas, false);
    }
}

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
