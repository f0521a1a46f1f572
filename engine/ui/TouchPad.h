#pragma once

#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

#include <cstdint>

namespace engine {

// A drag area (an orbit camera, say): reports when a drag starts and stops, and how
// far the finger moved this frame in screen pixels. The camera's "Mouse X"/"Mouse Y" axes
// come from the same movement through Input.
class TouchPad : public Behaviour,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    UiEvent<bool> onDragStateChanged;  // true when a drag begins, false when it ends

    bool dragging() const { return dragging_; }
    Vec2 delta() const;  // this frame's movement; zero on frames without one

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

  protected:
    void OnDisable() override;

  private:
    bool dragging_ = false;
    Vec2 delta_{0.0f};
    int64_t deltaFrame_ = -1;
};

}  // namespace engine
