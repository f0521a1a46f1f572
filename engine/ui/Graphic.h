#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

class RectTransform;

// Something a canvas draws over its object's rect: an image or a text. It is what the
// pointer hits (when raycastTarget is set); the handlers on it or above it get the events.
class Graphic : public Behaviour {
  public:
    const InspectableType* inspectable() const override;
    Color color{1.0f};
    bool raycastTarget = true;
    // The state colour a selectable lays over it (pressed, disabled, ...); drawn as
    // color * tint. Only selectables write it.
    Color tint{1.0f};

    Color drawColor() const { return color * tint; }
    RectTransform* rectTransform() const;
};

}  // namespace engine
