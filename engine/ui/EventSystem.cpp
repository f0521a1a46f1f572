/*
 * Turns a frame's touches and pointer movement into calls on the UI objects under them. BeginFrame
 * first sets aside the touches that belong to an overlay's close button, hit-tests the rest
 * against a cached layout, then runs Press, Move or Release for each finger and Hover last. What a
 * finger has pressed or drags stays in pointers_ between frames, so Release can pair with the
 * Press that came before it. Handlers are called through Send, which logs a std::exception and
 * goes on to the next handler.
 */
#include "engine/ui/EventSystem.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Lists the object and then its ancestors up to the root. A null object leaves the chain empty,
// which makes Hover send exits to all that was hovered.
void ChainOf(GameObject* object, std::vector<Ref<GameObject>>& chain) {
    chain.clear();
    for (GameObject* go = object; go;
         go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        chain.emplace_back(go);
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& object) {
    return std::find(chain.begin(), chain.end(), object) != chain.end();
}

}  // namespace

// Reaches only the handlers on the target itself, not those on its parents. The result is true
// once a live handler was called, even if it threw.
template <typename T, typename Call>
bool EventSystem::Send(GameObject* target, const char* what, Call&& call) {
    if (!target)
        return false;
    bool handled = false;
    // Handlers may add components or switch objects off; the list is taken first.
    for (T* handler : target->GetComponents<T>()) {
        auto* component = dynamic_cast<Component*>(handler);
        auto* behaviour = dynamic_cast<Behaviour*>(handler);
        // Tested as the loop reaches each handler, since an earlier one may have destroyed or
        // disabled it. A handler that is not a Behaviour has no enabled state to check.
        if ((component && component->IsPendingDestroy()) ||
            (behaviour && !behaviour->isActiveAndEnabled()))
            continue;
        handled = true;
        try {
            call(*handler);
        } catch (const std::exception& error) {
            log::Error("UI {} on {} failed: {}", what, target->name(), error.what());
        }
    }
    return handled;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.Get();
    if (old == object)
        return;
    // Stored before the calls, so a handler that selects the same object again stops at the test
    // above instead of going round in a loop.
    selected_ = object;
    Send<IDeselectHandler>(old, "deselect", [](IDeselectHandler& h) { h.OnDeselect(); });
    Send<ISelectHandler>(object, "select", [](ISelectHandler& h) { h.OnSelect(); });
}

const UiLayout& EventSystem::frameLayout() {
    const int64_t frame = engine_.time().frameCount;
    const uint64_t destructions = ObjectDB::Destructions();
    // The layout's elements hold plain object pointers, so a destruction in mid-frame forces a
    // rebuild. Otherwise one layout serves the whole frame, and a move made by a handler is not
    // seen here until the next frame.
    if (frame != layoutFrame_ || destructions != layoutDestructions_) {
        layout_.Rebuild(engine_);
        layoutFrame_ = frame;
        layoutDestructions_ = destructions;
    }
    return layout_;
}

GameObject* EventSystem::Raycast(Vec2 screenPoint) {
    const UiElement* hit = frameLayout().Hit(screenPoint);
    return hit ? hit->object : nullptr;
}

bool EventSystem::IsPointerOverUi(int pointerId) {
    const Input& input = engine_.input();
    const UiLayout& layout = frameLayout();
    if (pointerId >= 0) {
        const Touch* t = input.FindTouch(pointerId);
        // Id 0 also stands for the pointer when no finger is down. Another id without a touch
        // counts as not over the UI.
        const Vec2 at = t ? t->position : (pointerId == 0 ? input.pointerPosition() : Vec2(-1.0f));
        return (t || pointerId == 0) && layout.Hit(at);
    }
    if (layout.Hit(input.pointerPosition()))
        return true;
    return std::any_of(input.touches().begin(), input.touches().end(),
                       [&](const Touch& t) { return layout.Hit(t.position) != nullptr; });
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

std::vector<Canvas*> EventSystem::liveCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& c : canvases_)
        if (Canvas* canvas = c.Get(); canvas && canvas->isActiveAndEnabled())
            out.push_back(canvas);
    return out;
}

void EventSystem::AddCanvas(Canvas& canvas) {
    Ref<Canvas> ref(&canvas);
    // Entries whose canvas is gone are dropped here, and the search below keeps a canvas from
    // being listed twice.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end())
        canvases_.push_back(ref);
}

void EventSystem::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, Ref<Canvas>(&canvas));
}

void EventSystem::BeginFrame() {
    if (!enabled)
        return;
    const Input& input = engine_.input();
    const std::vector<Touch> touches = TakeOverlayTouches(input.touches());
    // Finger 0 counts as hovering even while it rests; without it the pointer has to move.
    const bool hover = input.pointerDelta() != Vec2(0.0f) || input.FindTouch(0);
    if (touches.empty() && !hover)
        return;

    // Every hit is taken before any handler runs, so all fingers see the same screen.
    std::vector<GameObject*>& hits = hits_;
    hits.clear();
    GameObject* hoverHit = nullptr;
    {
        const UiLayout& layout = frameLayout();
        auto hitAt = [&](Vec2 p) {
            const UiElement* e = layout.Hit(p);
            return e ? e->object : nullptr;
        };
        for (const Touch& t : touches)
            hits.push_back(hitAt(t.position));
        if (hover)
            hoverHit = hitAt(input.pointerPosition());
    }

    for (size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        // The first event of a finger creates its entry, and its later phases find the press and
        // drag state there.
        PointerEventData& p = pointers_[t.fingerId];
        p.pointerId = t.fingerId;
        p.position = t.position;
        p.delta = t.deltaPosition;
        p.hit = hits[i];
        switch (t.phase) {
            case TouchPhase::Began:
                Press(p);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Move(p);
                break;
            case TouchPhase::Ended:
                // The last movement is delivered before the release. It can still start a drag,
                // and a drag of another object than the pressed one cancels the click.
                Move(p);
                Release(p, false);
                break;
            case TouchPhase::Canceled:
                Release(p, true);
                break;
        }
    }
    // Entries go only after the handlers have run, so pointer() still answers during a release. A
    // finger that vanished from the input without an end phase is dropped as well.
    std::erase_if(pointers_, [&](const auto& entry) {
        const Touch* t = input.FindTouch(entry.first);
        return !t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled;
    });

    if (hover) {
        // Hover works on a copy, so what its handlers change does not reach the held press of
        // finger 0.
        PointerEventData p;
        if (const PointerEventData* held = pointer(0))
            p = *held;
        p.position = input.pointerPosition();
        p.delta = input.pointerDelta();
        p.hit = hoverHit;
        Hover(p);
    }
}

std::vector<Touch> EventSystem::TakeOverlayTouches(const std::vector<Touch>& touches) {
    Overlays& overlays = engine_.application().overlays();
    const Vec2 screen = engine_.input().screenSize();
    auto onClose = [&](const Touch& t) {
        const OverlayButtonRect close = OverlayCloseButton(screen.x, screen.y);
        // The rectangle counts y from the opposite edge: on a screen 1080 high, a touch at 1060 is
        // tested at 20.
        return close.Contains(t.position.x, screen.y - t.position.y);
    };
    std::vector<Touch> left;
    std::vector<uint64_t> closing;
    for (const Touch& t : touches) {
        // A touch is claimed only when it begins on the top overlay's close button and the UI does
        // not already hold that finger. Once claimed, it stays hidden from the UI until it ends,
        // even if it slides off the button.
        const Overlay* top = overlays.Top();
        if (t.phase == TouchPhase::Began && top && top->closable && onClose(t) &&
            !pointers_.count(t.fingerId))
            overlayTouches_[t.fingerId] = top->id;
        auto owned = overlayTouches_.find(t.fingerId);
        if (owned == overlayTouches_.end()) {
            left.push_back(t);
            continue;
        }
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // A press lands as a click only if it is let go on the same button.
            if (t.phase == TouchPhase::Ended && top && top->id == owned->second && onClose(t))
                closing.push_back(owned->second);
            overlayTouches_.erase(owned);
        }
    }
    // The requests wait until the loop is over, so closing one overlay does not change which is on
    // top for the remaining touches.
    for (uint64_t id : closing)
        overlays.RequestClose(id);
    return left;
}

void EventSystem::Press(PointerEventData& p) {
    p.delta = Vec2(0.0f);
    p.pressPosition = p.position;
    p.eligibleForClick = true;
    p.dragging = false;
    p.useDragThreshold = true;
    p.clickCount = 1;
    p.clickTime = engine_.RealNow();
    GameObject* hit = p.hit.Get();

    // The selection follows the press: the selectable under it, or nothing.
    SetSelectedGameObject(FindHandler<ISelectHandler>(hit));

    // An object that takes the pointer down is preferred over one that only takes clicks. Release
    // clicks only if this object is also the click target there, so a down handler on a different
    // object from the click handler gives no click.
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    if (press)
        Send<IPointerDownHandler>(press, "pointer down",
                                  [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    else
        press = FindHandler<IPointerClickHandler>(hit);
    p.pointerPress = press;
    p.rawPointerPress = hit;

    GameObject* drag = FindHandler<IDragHandler>(hit);
    p.pointerDrag = drag;
    // Sent before any movement, so a handler can clear useDragThreshold and have the drag begin
    // with the first move.
    Send<IInitializePotentialDragHandler>(
        drag, "drag set-up",
        [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(PointerEventData& p) {
    GameObject* drag = p.pointerDrag.Get();
    if (!drag || p.delta == Vec2(0.0f))
        return;
    if (!p.dragging) {
        // Measured from the press point rather than per frame, so a slow drag adds up: with a
        // threshold of 10, steps of 3 in one direction begin the drag on the fourth.
        const float moved = glm::length(p.position - p.pressPosition);
        if (p.useDragThreshold && moved < pixelDragThreshold)
            return;
        Send<IBeginDragHandler>(drag, "drag begin",
                                [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        // Set after the call, so OnBeginDrag still reads false here.
        p.dragging = true;
    }
    // A drag that moves something else takes the press away from what was pressed.
    GameObject* press = p.pointerPress.Get();
    if (press && press != drag) {
        Send<IPointerUpHandler>(press, "pointer up",
                                [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
        p.eligibleForClick = false;
        p.pointerPress.Reset();
        p.rawPointerPress.Reset();
    }
    // Read again, because the handlers above may have destroyed the dragged object or cleared
    // pointerDrag.
    if (GameObject* target = p.pointerDrag.Get())
        Send<IDragHandler>(target, "drag", [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::Release(PointerEventData& p, bool canceled) {
    GameObject* press = p.pointerPress.Get();
    // The pressed object gets its pointer up before the click, and on a canceled touch too, so it
    // can leave its pressed look in either case.
    Send<IPointerUpHandler>(press, "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    // Looked up from where the finger is now, so letting go over something else finds a different
    // target and no click follows.
    GameObject* clickTarget = FindHandler<IPointerClickHandler>(p.hit.Get());
    if (!canceled && press && press == clickTarget && p.eligibleForClick)
        Send<IPointerClickHandler>(press, "click",
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    // A drag that began is always closed, canceled or not, and before pointerDrag is reset below.
    if (p.dragging)
        Send<IEndDragHandler>(p.pointerDrag.Get(), "drag end",
                              [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.pointerDrag.Reset();
    p.dragging = false;
    p.eligibleForClick = false;
}

void EventSystem::Hover(PointerEventData& p) {
    // The new chain is built in the old one's spare room, then they trade places.
    ChainOf(p.hit.Get(), hoverScratch_);
    hovered_.swap(hoverScratch_);
    const std::vector<Ref<GameObject>>& chain = hovered_;
    const std::vector<Ref<GameObject>>& old = hoverScratch_;
    // Only the difference between the chains gets events, exits first. Going from a button to a
    // label in the same panel sends an exit to the button and an enter to the label, and nothing
    // to the panel.
    for (const Ref<GameObject>& o : old)
        if (!Contains(chain, o))
            Send<IPointerExitHandler>(o.Get(), "pointer exit",
                                      [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    for (const Ref<GameObject>& n : chain)
        if (!Contains(old, n))
            Send<IPointerEnterHandler>(n.Get(), "pointer enter",
                                       [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
}

}  // namespace engine
