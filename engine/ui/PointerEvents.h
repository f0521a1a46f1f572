#pragma once

#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {

class GameObject;

// What the event system knows about one pointer (a finger, or the mouse as finger 0),
// handed to every handler it calls. Positions are screen pixels, y up.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};
    Vec2 pressPosition{0.0f};
    Ref<GameObject> hit;              // the topmost touchable element under the pointer
    Ref<GameObject> pointerPress;     // the object that took the press (and may get the click)
    Ref<GameObject> rawPointerPress;  // what was hit when the press began
    Ref<GameObject> pointerDrag;      // the object that gets the drag events
    bool dragging = false;
    bool eligibleForClick = false;
    // Drags begin once the pointer has moved the event system's threshold from the press;
    // an on-screen stick clears this in OnInitializePotentialDrag to follow at once.
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0.0;
};

// The handler interfaces. A component that implements one gets that event when the
// pointer's element is its object or lies below it (the nearest such object takes it).
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
// Pressed and released over the same object, without a drag taking the press away.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// The selected object changes when a press lands on another selectable (or on nothing).
class ISelectHandler {
  public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
  public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

}  // namespace engine
