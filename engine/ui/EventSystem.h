#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiLayout.h"

#include <map>
#include <vector>

namespace engine {

class Canvas;

// Turns pointers and touches into UI events. Each frame, right after input, it hit-tests
// every finger against the topmost touchable element (canvas order, then hierarchy order;
// inactive objects, disabled graphics, raycastTarget off and canvas groups that let touches
// through are skipped) and sends pointer down, up and click, drag begin, drag and drag end,
// and enter and exit for the mouse, to the handler interfaces of PointerEvents.h.
// A click needs the release over the object that took the press. Fingers are independent,
// so a stick and a pedal can be held at once.
class EventSystem final : public EngineSystem {
  public:
    explicit EventSystem(Engine& engine) : engine_(engine) {}

    // The engine's event system, made on first use (canvases ask for it when they wake).
    static EventSystem& Of(Engine& engine) { return engine.GetOrCreateSystem<EventSystem>(); }

    bool enabled = true;
    float pixelDragThreshold = 10.0f;  // screen pixels from the press before a drag begins

    GameObject* selected() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* object);

    // The object (or ancestor) that would take event T for a hit on `object`: the nearest
    // one with an active, enabled component implementing T.
    template <typename T>
    static GameObject* FindHandler(GameObject* object);

    // The topmost touchable object at a screen point, or null. The hit tests of a frame
    // share one layout of the UI, as it stood at the first of them (see frameLayout).
    GameObject* Raycast(Vec2 screenPoint);
    // Whether a finger (or any, with -1) is over a touchable element; the world ignores
    // taps that land on the UI.
    bool IsPointerOverUi(int pointerId = -1);
    // The UI laid out once a frame for the hit tests: built at the frame's first hit test,
    // and again only when an object has gone since (the layout's pointers stay sound).
    const UiLayout& frameLayout();
    const PointerEventData* pointer(int pointerId) const;

    // The canvases that are active and enabled, kept here so finding them costs nothing
    // however big the world grows. Canvases add and remove themselves.
    std::vector<Canvas*> liveCanvases() const;
    // Every canvas added, live or not, with no list made.
    const std::vector<Ref<Canvas>>& canvases() const { return canvases_; }
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

    void BeginFrame() override;

  private:
    template <typename T, typename Call>
    bool Send(GameObject* target, const char* what, Call&& call);
    void Press(PointerEventData& p);
    void Move(PointerEventData& p);
    void Release(PointerEventData& p, bool canceled);
    void Hover(PointerEventData& p);
    // A touch that begins on the close button of the overlay on top is that button's: it
    // closes the overlay when let go there, and never presses what lies under it. Returns the
    // touches left for the canvases.
    std::vector<Touch> TakeOverlayTouches(const std::vector<Touch>& touches);

    Engine& engine_;
    std::map<int, uint64_t> overlayTouches_;  // finger -> the overlay whose close it holds
    std::map<int, PointerEventData> pointers_;
    std::vector<Ref<GameObject>> hovered_;  // the mouse's element and its ancestors
    std::vector<Ref<GameObject>> hoverScratch_;
    Ref<GameObject> selected_;
    std::vector<Ref<Canvas>> canvases_;
    UiLayout layout_;
    int64_t layoutFrame_ = -1;
    uint64_t layoutDestructions_ = 0;
    std::vector<GameObject*> hits_;  // a frame's hits, in the touches' order
};

template <typename T>
GameObject* EventSystem::FindHandler(GameObject* object) {
    for (GameObject* go = object; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        for (const auto& c : go->components()) {
            if (c->IsPendingDestroy() || !dynamic_cast<T*>(c.get()))
                continue;
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->isActiveAndEnabled())
                return go;
        }
    return nullptr;
}

}  // namespace engine
