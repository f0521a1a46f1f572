#pragma once

#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
  public:
    Bounds bounds() const override;
    // The mesh drawn, or null when the object has no filter or the filter no mesh.
    const Mesh* mesh() const;
};

}  // namespace engine
