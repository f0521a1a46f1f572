/*
 * Registers the lighting with the engine's GraphicsWorld while enabled and removes it when
 * disabled.
 */
#include "engine/graphics/SceneLighting.h"

#include "engine/graphics/GraphicsWorld.h"

namespace engine {

void SceneLighting::OnEnable() {
    GraphicsWorld::Of(engine()).Add(*this);
}

void SceneLighting::OnDisable() {
    GraphicsWorld::Of(engine()).Remove(*this);
}

}  // namespace engine
