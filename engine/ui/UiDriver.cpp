/*
 * Lets code operate UI elements by path and explains why when it cannot. A path is resolved to an
 * object, checked for being reachable, and then tested against a freshly built layout at the
 * object's centre. Click queues a pointer click at the very point CanClick approved, while
 * TypeText works on the input field directly. Results carry either a failure with a message or,
 * for clicks and visibility, a screen position with y going up.
 */
#include "engine/ui/UiDriver.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"

#include <string>

namespace engine {
namespace {

// Walks from the object to its root, putting names in front, which gives a path such as
// "Canvas/Panel/Play".
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

UiResult Fail(UiFailure failure, std::string message) {
    UiResult r;
    r.failure = failure;
    r.message = std::move(message);
    return r;
}

bool IsAtOrBelow(const GameObject& object, const GameObject& ancestor) {
    return object.transform().IsChildOf(ancestor.transform());
}

// Missing, inactive and disabled-canvas checks shared by clicking and typing.
UiResult CheckReachable(Engine& engine, std::string_view path, GameObject*& object) {
    object = FindUiObject(engine, path);
    const std::string p(path);
    if (!object)
        return Fail(UiFailure::Missing, "no object at " + p);
    if (!object->activeInHierarchy()) {
        // The walk goes on to the root and overwrites its find, so the message names the topmost
        // object that is switched off. Naming a lower one would not help, as the object would stay
        // inactive.
        const GameObject* off = object;
        for (const Transform* t = &object->transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf())
                off = &t->gameObject();
        return Fail(UiFailure::Inactive, p + " is inactive (" + PathOf(*off) + " is switched off)");
    }
    Canvas* canvas = Canvas::RootOf(*object);
    if (!canvas)
        return Fail(UiFailure::NotOnCanvas, p + " is not on a canvas");
    // Looks at the nested canvases on the way up too, not just the root one: one disabled canvas
    // is enough to fail.
    for (const Transform* t = &object->transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && !c->enabled())
            return Fail(UiFailure::Inactive,
                        p + " is hidden (the canvas " + PathOf(c->gameObject()) + " is disabled)");
    return {};
}

}  // namespace

GameObject* FindUiObject(Engine& engine, std::string_view path) {
    // Leading slashes mean nothing here: "/Canvas/Play" and "Canvas/Play" are the same path.
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const size_t slash = path.find('/');
    const PathStep rootStep = ParsePathStep(path.substr(0, slash));
    const std::string_view below = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    GameObject* inactiveMatch = nullptr;
    // Counts roots of this name across all loaded scenes. Inactive ones count, those about to be
    // destroyed do not.
    size_t seen = 0;
    for (Scene* scene : engine.loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (root->name() != rootStep.name || root->IsPendingDestroy())
                continue;
            // "Name#n" asks for exactly the n-th root of that name.
            if (++seen < rootStep.nth)
                continue;
            // With n above 1 the answer is final: it comes from that root, active or not, and is
            // null when nothing lies at the rest of the path. Otherwise the search goes on to
            // later roots of the same name.
            if (rootStep.nth > 1) {
                Transform* t = below.empty() ? &root->transform() : root->transform().Find(below);
                return t ? &t->gameObject() : nullptr;
            }
            GameObject* found = root;
            if (!below.empty()) {
                Transform* t = root->transform().Find(below);
                found = t ? &t->gameObject() : nullptr;
            }
            // A root without the rest of the path is passed over, so a root of the same name in
            // another scene can still match.
            if (!found || found->IsPendingDestroy())
                continue;
            if (found->activeInHierarchy())
                return found;
            // The first inactive match is kept in case no active one turns up. Callers can then
            // report it as inactive rather than missing.
            if (!inactiveMatch)
                inactiveMatch = found;
        }
    return inactiveMatch;
}

ClickResult CanClick(Engine& engine, std::string_view path) {
    // An overlay's close button, "<overlay>/Close". Scripts still reach the scene's own
    // elements while an overlay is up, as they did before there were overlays.
    Overlays& overlays = engine.application().overlays();
    // Only a path whose first part names an open overlay is handled here; any other path ending in
    // "/Close" goes on as a scene path.
    if (const size_t slash = path.rfind('/');
        slash != std::string_view::npos && path.substr(slash + 1) == "Close")
        if (const Overlay* overlay = overlays.Find(path.substr(0, slash))) {
            const std::string p(path);
            if (overlay != overlays.Top())
                return Fail(UiFailure::Covered,
                            p + " is covered by the overlay " + overlays.Top()->name);
            if (!overlay->closable || !overlay->onClose)
                return Fail(UiFailure::NotInteractable, p + " cannot be closed yet");
            const Vec2 screen = engine.input().screenSize();
            const OverlayButtonRect close = OverlayCloseButton(screen.x, screen.y);
            UiResult ok;
            // The button's top is measured downwards from the top edge, but click positions go
            // upwards from the bottom. On a screen 1080 high, a top of 20 and a height of 40 give
            // y = 1080 - (20 + 20) = 1040.
            ok.position =
                Vec2(close.left + close.width * 0.5f, screen.y - (close.top + close.height * 0.5f));
            return ok;
        }
    GameObject* object = nullptr;
    if (UiResult r = CheckReachable(engine, path, object); !r)
        return r;
    const std::string p(path);
    // An object without a Selectable passes; whether it takes touches is settled by the layout
    // below.
    if (const Selectable* s = object->GetComponent<Selectable>(); s && !s->IsInteractable())
        return Fail(UiFailure::NotInteractable, p + " is not interactable");

    const UiLayout layout = UiLayout::Build(engine);
    // One raycastable element on the object or below it is enough, so a button may rely on a child
    // image for its touches.
    bool touchable = false;
    for (const UiElement& e : layout.elements())
        touchable = touchable || (e.raycastable && IsAtOrBelow(*e.object, *object));
    if (!touchable)
        return Fail(UiFailure::NotTouchable, p + " takes no touches (no raycast target, or a "
                                                 "canvas group lets touches through)");

    const RectTransform* rt = object->GetComponent<RectTransform>();
    const Vec2 at = rt ? rt->ScreenFrame().Center() : Vec2(0.0f);
    const Vec2 screen = engine.input().screenSize();
    // The right and top edges are outside: on a screen 1920 wide, x = 1920 is already off. An
    // object without a RectTransform has no centre and fails here too.
    if (!rt || at.x < 0.0f || at.y < 0.0f || at.x >= screen.x || at.y >= screen.y)
        return Fail(UiFailure::NotTouchable, p + " is off the screen");

    // The object may take touches elsewhere but not at its centre, for example when its touchable
    // children leave a gap there.
    const UiElement* hit = layout.Hit(at);
    if (!hit)
        return Fail(UiFailure::NotTouchable, p + " takes no touches at its centre");
    // A hit on a child counts as a hit on the object; anything else found at that point is what
    // covers it.
    if (!IsAtOrBelow(*hit->object, *object))
        return Fail(UiFailure::Covered, p + " is covered by " + PathOf(*hit->object));
    // The overlay's close button is not among the layout's elements, so it is tested separately.
    // Its rect needs y measured from the top, hence the flip.
    if (const Overlay* top = overlays.Top(); top && top->closable) {
        const OverlayButtonRect close = OverlayCloseButton(screen.x, screen.y);
        if (close.Contains(at.x, screen.y - at.y))
            return Fail(UiFailure::Covered,
                        p + " is covered by the close button of the overlay " + top->name);
    }
    UiResult ok;
    ok.position = at;
    return ok;
}

UiResult CheckVisible(Engine& engine, std::string_view path) {
    GameObject* object = nullptr;
    if (UiResult r = CheckReachable(engine, path, object); !r)
        return r;
    const std::string p(path);
    const UiLayout layout = UiLayout::Build(engine);
    const std::vector<UiElement>& elements = layout.elements();
    // Something of it must be drawn where it can be seen: not fully transparent, on the screen.
    const Vec2 screen = engine.input().screenSize();
    const Rect screenRect{0.0f, 0.0f, screen.x, screen.y};
    // The element count stands for "none found"; the loop ends as soon as first is a real index.
    size_t first = elements.size();
    for (size_t i = 0; i < elements.size() && first == elements.size(); ++i) {
        const UiElement& e = elements[i];
        // The element's own alpha and its graphic's alpha are multiplied, so either being 0 makes
        // it invisible. Its centre must be on the screen; a corner reaching in is not enough.
        if (IsAtOrBelow(*e.object, *object) && e.graphic &&
            e.alpha * e.graphic->drawColor().a > 0.0f && screenRect.Contains(e.screenRect.center()))
            first = i;
    }
    const RectTransform* rt = object->GetComponent<RectTransform>();
    if (first == elements.size() || !rt)
        return Fail(UiFailure::NotTouchable,
                    p + " draws nothing (on the screen and not fully transparent)");
    const Vec2 at = rt->ScreenFrame().Center();
    // Later elements are taken to be drawn over earlier ones, so only those after the first
    // visible part can hide it.
    for (size_t i = first + 1; i < elements.size(); ++i) {
        const UiElement& e = elements[i];
        if (IsAtOrBelow(*e.object, *object) || !e.graphic || !e.screenRect.Contains(at))
            continue;
        // Half opaque or more counts as hiding: 0.8 * 0.7 = 0.56 hides the object, 0.8 * 0.5 = 0.4
        // lets it show through. Layers are judged one at a time, not summed.
        if (e.alpha * e.graphic->drawColor().a >= 0.5f)
            return Fail(UiFailure::Covered, p + " is hidden under " + PathOf(*e.object));
    }
    UiResult ok;
    ok.position = at;
    return ok;
}

ClickResult Click(Engine& engine, std::string_view path) {
    ClickResult r = CanClick(engine, path);
    if (!r)
        return r;
    EventSystem::Of(engine);
    // Success means that the click was queued, not that the control has already reacted to it.
    engine.input().QueuePointerClick(r.position);
    return r;
}

UiResult TypeText(Engine& engine, std::string_view path, std::string_view text) {
    GameObject* object = nullptr;
    if (UiResult r = CheckReachable(engine, path, object); !r)
        return r;
    const std::string p(path);
    // Only reachability and the field's own state are checked, so text can be set in a field that
    // is covered or off the screen.
    InputField* field = object->GetComponent<InputField>();
    if (!field)
        return Fail(UiFailure::WrongKind, p + " is not an input field");
    if (!field->IsInteractable())
        return Fail(UiFailure::NotInteractable, p + " is not interactable");
    // Activating and deactivating enclose the change, so the field is not left in editing after
    // the call.
    field->ActivateInputField();
    field->SetText(text);
    field->DeactivateInputField();
    return {};
}

Vec2 ReferenceToScreen(Engine& engine, Vec2 referencePoint) {
    const float scale = Canvas::ScaleFactorFor(engine.input().screenSize(),
                                               Canvas::kDefaultReferenceResolution, 0.5f);
    // One factor serves both axes and nothing is added, so (0, 0) stays in place; at a factor of
    // 1.5, (100, 40) becomes (150, 60).
    return referencePoint * scale;
}

}  // namespace engine
