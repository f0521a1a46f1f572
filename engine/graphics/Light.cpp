/*
 * Lists the light in its engine's GraphicsWorld when enabled and removes it when disabled.
 */
#include "engine/graphics/Light.h"

#include "engine/graphics/GraphicsWorld.h"

namespace engine {

void Light::OnEnable() {
    GraphicsWorld::Of(engine()).Add(*this);
}

void Light::OnDisable() {
    GraphicsWorld::Of(engine()).Remove(*this);
}

}  // namespace engine
