/*
 * Looks up the MeshFilter's mesh on each call and gives its bounds in world space, or a zero-size
 * box at the object's position without one.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m)
        return Bounds(transform().position(), Vec3(0.0f));
    return m->bounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
