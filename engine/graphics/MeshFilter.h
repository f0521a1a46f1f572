#pragma once

#include "engine/core/Component.h"
#include "engine/graphics/Mesh.h"

#include <memory>

namespace engine {

// Which mesh the object's MeshRenderer draws.
class MeshFilter : public Component {
  public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : sharedMesh(std::move(mesh)) {}

    std::shared_ptr<const Mesh> sharedMesh;
};

}  // namespace engine
