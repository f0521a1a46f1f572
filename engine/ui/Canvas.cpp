/*
 * Works out how canvas units map to screen pixels, finds the outermost canvas above an object, and
 * keeps a canvas listed with the EventSystem while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

#include <cmath>

namespace engine {

float Canvas::ScaleFactorFor(Vec2 screenSize, Vec2 reference, float match) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f)
        return 1.0f;
    // In log space doubling and halving cancel out: a screen twice as wide and half as high as the
    // reference, at match 0.5, averages 1 and -1 to 0, which is scale 1.
    const float logWidth = std::log2(screenSize.x / reference.x);
    const float logHeight = std::log2(screenSize.y / reference.y);
    return std::exp2(math::Lerp(logWidth, logHeight, match));
}

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    return ScaleFactorFor(engine().input().screenSize(), referenceResolution, matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    return engine().input().screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    return RootOf(gameObject()) == this;
}

Canvas* Canvas::RootOf(const GameObject& object) {
    Canvas* root = nullptr;
    // The walk goes on to the top, so a higher canvas replaces a nested one.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>())
            root = c;
    return root;
}

// A canvas is what the pointer is tested against, so the events come with it.
void Canvas::OnEnable() {
    EventSystem::Of(engine()).AddCanvas(*this);
}

void Canvas::OnDisable() {
    // FindSystem does not create the event system just to leave it.
    if (EventSystem* events = engine().FindSystem<EventSystem>())
        events->RemoveCanvas(*this);
}

}  // namespace engine
