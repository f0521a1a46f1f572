/*
 * Looks up the element's rect among its object's components and describes a graphic's fields for
 * inspection.
 */
#include "engine/ui/Graphic.h"
#include "engine/core/Inspectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

const InspectableType* Graphic::inspectable() const {
    // Built on the first call and then shared, so each getter takes the graphic to read as its
    // argument.
    static const InspectableType type{
        "Graphic",
        {Field<Graphic>("enabled", [](const Graphic& g) { return g.enabled(); }),
         Field<Graphic>("color", [](const Graphic& g) { return g.color; }),
         Field<Graphic>("raycastTarget", [](const Graphic& g) { return g.raycastTarget; })}};
    return &type;
}

}  // namespace engine
