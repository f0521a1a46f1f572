/*
 * Carries the sprite's flat local box, zero deep in Z, into world space.
 */
#include "engine/graphics/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

Bounds SpriteRenderer::bounds() const {
    return Bounds(Vec3(0.0f), Vec3(size, 0.0f)).Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
