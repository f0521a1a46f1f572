#pragma once

#include "engine/core/Types.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiFrame.h"

#include <vector>

namespace engine {

class Canvas;
class Engine;
class GameObject;
class Graphic;

// One drawn graphic of the UI this frame.
struct UiElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;  // an Image or a Text
    Canvas* canvas = nullptr;    // the root canvas it is drawn on
    UiFrame frame;               // in screen pixels
    Rect screenRect;             // axis-aligned bounds of the frame
    float alpha = 1.0f;          // the canvas groups' alphas multiplied
    bool raycastable = false;    // takes touches: raycastTarget, and no group lets them through
    bool interactable = true;    // no group above it switches interaction off
};

// The UI as drawn this frame: every enabled graphic on an active object under an enabled
// root canvas, back to front. Built from the objects; the raw pointers in it are for use at
// once (drawing, a hit test) and must not be kept past a destruction or the frame's end.
class UiLayout {
  public:
    static UiLayout Build(Engine& engine);
    // Builds afresh into this layout's own room: a layout kept from frame to frame lays the
    // UI out without allocating once its lists have grown to the screen's size.
    void Rebuild(Engine& engine);

    const std::vector<UiElement>& elements() const { return elements_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }  // in drawing order

    // The topmost touchable element at a screen point, or null.
    const UiElement* Hit(Vec2 screenPoint) const;
    // Every touchable element at the point, topmost first.
    std::vector<const UiElement*> HitAll(Vec2 screenPoint) const;

    // Canvas drawing order: camera canvases under overlays, then sortingOrder; ties keep
    // hierarchy order.
    static std::vector<Canvas*> SortedRootCanvases(Engine& engine);

  private:
    void Walk(GameObject& object, const UiFrame& frame, const CanvasGroup::Effect& groups,
              Canvas& canvas, bool isRoot);

    void SortRoots(Engine& engine);

    // A root canvas with its place in the hierarchy, kept with its key's room between builds.
    struct Root {
        Canvas* canvas = nullptr;
        bool overlay = false;
        std::vector<size_t> key;
    };

    std::vector<UiElement> elements_;
    std::vector<Canvas*> canvases_;
    std::vector<Root> roots_;
    std::vector<Root*> order_;
};

}  // namespace engine
