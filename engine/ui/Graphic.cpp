#include "engine/ui/Graphic.h"
#include "engine/core/Inspectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

namespace {
const bool kGraphicFields = inspect::Declare<Graphic>(
    "Graphic", {Field<Graphic>("enabled", [](const Graphic& g) { return g.enabled(); }),
                Field<Graphic>("color", [](const Graphic& g) { return g.color; }),
                Field<Graphic>("raycastTarget", [](const Graphic& g) { return g.raycastTarget; })});
}  // namespace

}  // namespace engine
